#include "bridge/TelnetFilter.h"

#include "bridge/TelnetEscape.h"

void CTelnetFilter::Offer(std::vector<std::uint8_t>& out) {
    AppendTelnetOption(out, kTelnetWill, kTelnetBinary);
    AppendTelnetOption(out, kTelnetDo, kTelnetBinary);
    AppendTelnetOption(out, kTelnetDo, kComPortOption);
    m_binary = {ESide::WantYes, ESide::WantYes};
    m_comPort.eHim = ESide::WantYes;
}

void CTelnetFilter::Feed(std::span<const std::uint8_t> bytes, TelnetFiltered& out) {
    for (const std::uint8_t b : bytes) {
        switch (m_eState) {
        case EState::Data:
            if (b == kTelnetIac) {
                m_eState = EState::Iac;
            } else {
                out.vData.push_back(b);
            }
            break;
        case EState::Iac:
            TakeCommand(b, out);
            break;
        case EState::Option:
            TakeOption(b, out);
            m_eState = EState::Data;
            break;
        case EState::SbOption:
            // IAC where the option belongs ends a subnegotiation that never began, and starts
            // a command of its own.
            if (b == kTelnetIac) {
                m_eState = EState::Iac;
                break;
            }
            m_nSbOption = b;
            m_nSbLength = 0;
            m_bSbOverflow = false;
            m_eState = EState::Sb;
            break;
        case EState::Sb:
        case EState::SbIac:
            if (m_eState == EState::Sb && b == kTelnetIac) {
                m_eState = EState::SbIac;
                break;
            }
            if (m_eState == EState::SbIac && b == kTelnetSe) {
                EndSubnegotiation(out);
                m_eState = EState::Data;
                break;
            }
            if (m_eState == EState::SbIac && b != kTelnetIac) {
                // A command inside a subnegotiation: its IAC SE was lost, so the subnegotiation
                // is dropped and the command taken as it stands.
                TakeCommand(b, out);
                break;
            }
            // A payload byte, or IAC IAC for 0xFF.
            if (m_nSbLength < m_sb.size()) {
                m_sb[m_nSbLength++] = b;
            } else {
                m_bSbOverflow = true;
            }
            m_eState = EState::Sb;
            break;
        }
    }
}

void CTelnetFilter::TakeCommand(std::uint8_t nCommand, TelnetFiltered& out) {
    switch (nCommand) {
    case kTelnetIac:
        out.vData.push_back(kTelnetIac);
        m_eState = EState::Data;
        break;
    case kTelnetWill:
    case kTelnetWont:
    case kTelnetDo:
    case kTelnetDont:
        m_nCommand = nCommand;
        m_eState = EState::Option;
        break;
    case kTelnetSb:
        m_eState = EState::SbOption;
        break;
    default:
        // NOP, Data Mark, Break, Are You There and the others mean nothing to a serial port,
        // and SE here ends no subnegotiation; a byte below 240 is no command at all.
        m_eState = EState::Data;
        break;
    }
}

CTelnetFilter::OptionState* CTelnetFilter::AgreedOption(std::uint8_t nOption) {
    if (nOption == kTelnetBinary) {
        return &m_binary;
    }
    if (nOption == kComPortOption) {
        return &m_comPort;
    }
    return nullptr;
}

void CTelnetFilter::TakeOption(std::uint8_t nOption, TelnetFiltered& out) {
    OptionState* pOption = AgreedOption(nOption);
    const bool bHimSide = m_nCommand == kTelnetWill || m_nCommand == kTelnetWont;
    const bool bEnable = m_nCommand == kTelnetWill || m_nCommand == kTelnetDo;
    const std::uint8_t nYes = bHimSide ? kTelnetDo : kTelnetWill;
    const std::uint8_t nNo = bHimSide ? kTelnetDont : kTelnetWont;
    if (pOption == nullptr) {
        // Refused in state No: a request is answered, a refusal leaves nothing to answer.
        if (bEnable) {
            AppendTelnetOption(out.vReply, nNo, nOption);
        }
        return;
    }
    ESide& eSide = bHimSide ? pOption->eHim : pOption->eUs;
    if (bEnable) {
        // A request in state No is agreed to; in WantYes it is the agreement to ours.
        if (eSide == ESide::No) {
            AppendTelnetOption(out.vReply, nYes, nOption);
        }
        eSide = ESide::Yes;
        return;
    }
    // A refusal in state Yes is acknowledged; in WantYes it is the answer to our request.
    if (eSide == ESide::Yes) {
        AppendTelnetOption(out.vReply, nNo, nOption);
    }
    eSide = ESide::No;
}

void CTelnetFilter::EndSubnegotiation(TelnetFiltered& out) {
    const bool bComPortAgreed = m_comPort.eHim == ESide::Yes || m_comPort.eUs == ESide::Yes;
    if (m_bSbOverflow || m_nSbOption != kComPortOption || !bComPortAgreed) {
        return;
    }
    if (const std::optional<ComPortRequest> request =
            ParseComPortRequest(std::span(m_sb.data(), m_nSbLength))) {
        out.vRequests.push_back(*request);
    }
}
