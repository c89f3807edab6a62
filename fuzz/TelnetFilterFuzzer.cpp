// CTelnetFilter over any client bytes. The input's first byte says whether the server made
// its offer first and whether the rest is sent as it is or read as a script of well-formed
// pieces (data, option commands, subnegotiations, other commands), the next two where the
// bytes are split. From a script the data must be exactly the script's data, so that no
// byte of a command reaches the bridge and no byte of data is lost. The filter must give the same
// data, answers and requests whole, split there and fed byte by byte; its answers must be
// well-formed option commands that agree to nothing but BINARY and COM-PORT-OPTION; what it gives
// must stay within what it was fed; its data, escaped again, must come back unchanged with no
// answer; and each request, sent again as a client sends it, must come back as itself, and its
// answer must be a well-formed subnegotiation.
#include "bridge/ComPortPolicy.h"
#include "bridge/TelnetEscape.h"
#include "bridge/TelnetFilter.h"
#include "fuzz/FuzzCheck.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

struct FilterRun {
    bool bOffered = false;
    std::span<const std::uint8_t> input;
};

CTelnetFilter NewFilter(bool bOffered) {
    CTelnetFilter filter;
    if (bOffered) {
        Bytes offer;
        filter.Offer(offer);
    }
    return filter;
}

bool SameResult(const TelnetFiltered& a, const TelnetFiltered& b) {
    return a.vData == b.vData && a.vReply == b.vReply && a.vRequests == b.vRequests;
}

void CheckSplits(const FilterRun& run, std::size_t nSplit, const TelnetFiltered& whole) {
    CTelnetFilter split = NewFilter(run.bOffered);
    TelnetFiltered out;
    split.Feed(run.input.first(nSplit), out);
    split.Feed(run.input.subspan(nSplit), out);
    Require(SameResult(out, whole), "bytes split anywhere give what they give whole");

    CTelnetFilter single = NewFilter(run.bOffered);
    out.Clear();
    for (const std::uint8_t b : run.input) {
        single.Feed(std::span(&b, 1), out);
    }
    Require(SameResult(out, whole), "bytes fed one by one give what they give whole");
}

// The answers are option commands and nothing else, positive only for the two options.
void CheckReply(const Bytes& vReply) {
    Require(vReply.size() % 3 == 0, "the answers are whole option commands");
    for (std::size_t i = 0; i + 2 < vReply.size(); i += 3) {
        const std::uint8_t nCommand = vReply[i + 1];
        const std::uint8_t nOption = vReply[i + 2];
        Require(vReply[i] == kTelnetIac, "an answer begins with IAC");
        Require(nCommand >= kTelnetWill && nCommand <= kTelnetDont,
                "an answer is WILL, WONT, DO or DONT");
        const bool bPositive = nCommand == kTelnetWill || nCommand == kTelnetDo;
        Require(!bPositive || nOption == kTelnetBinary || nOption == kComPortOption,
                "only BINARY and COM-PORT-OPTION are agreed to");
    }
}

void CheckBounds(const FilterRun& run, const TelnetFiltered& whole) {
    const std::size_t nIn = run.input.size();
    Require(whole.vData.size() <= nIn, "no more data than bytes fed");
    Require(whole.vReply.size() <= nIn, "no more answer than bytes fed");
    // The shortest request, IAC SB 44 <command> IAC SE, is 6 bytes.
    Require(whole.vRequests.size() * 6 <= nIn, "a request for each subnegotiation at most");
}

// The data holds no command: escaped again it comes back as it is, and answers nothing.
void CheckDataRoundTrip(const TelnetFiltered& whole) {
    Bytes wire;
    AppendTelnetData(wire, whole.vData);
    CTelnetFilter filter;
    TelnetFiltered again;
    filter.Feed(wire, again);
    Require(again.vData == whole.vData, "the data escaped again comes back unchanged");
    Require(again.vReply.empty() && again.vRequests.empty(), "escaped data answers nothing");
}

// An unescaped subnegotiation: IAC SB <option> <payload> IAC SE, with no lone IAC inside.
Bytes Unescape(const Bytes& wire) {
    Require(wire.size() >= 5 && wire[0] == kTelnetIac && wire[1] == kTelnetSb &&
                wire[wire.size() - 2] == kTelnetIac && wire.back() == kTelnetSe,
            "an answer is IAC SB ... IAC SE");
    Bytes payload;
    for (std::size_t i = 3; i + 2 < wire.size(); ++i) {
        if (wire[i] == kTelnetIac) {
            Require(wire[i + 1] == kTelnetIac, "every IAC inside an answer is doubled");
            ++i;
        }
        payload.push_back(wire[i]);
    }
    Require(wire[2] == kComPortOption, "an answer is a COM-PORT-OPTION subnegotiation");
    return payload;
}

void CheckRequests(const TelnetFiltered& whole) {
    CTelnetFilter filter;
    TelnetFiltered agreed;
    const std::array<std::uint8_t, 3> willComPort{kTelnetIac, kTelnetWill, kComPortOption};
    filter.Feed(willComPort, agreed);
    const ComPortState state;
    for (const ComPortRequest& request : whole.vRequests) {
        // The request as a client sends it, which is the answer's encoding less 100.
        Bytes wire;
        AppendComPortAnswer(wire, request);
        Bytes payload = Unescape(wire);
        payload[0] = static_cast<std::uint8_t>(payload[0] - kComPortAnswerOffset);
        if (request.eCommand == EComPortCommand::Signature) {
            payload.resize(1);
        }
        Bytes resent;
        AppendTelnetSubnegotiation(resent, kComPortOption, payload);
        TelnetFiltered again;
        filter.Feed(resent, again);
        Require(again.vRequests.size() == 1 && again.vRequests[0] == request,
                "a request sent again is read as itself");

        Bytes answer;
        if (request.eCommand == EComPortCommand::Signature) {
            AppendComPortSignature(answer, "Tavrin bridge-tty \xFF");
        } else {
            AppendComPortAnswer(answer, ComPortAnswer(request, state));
        }
        const Bytes answered = Unescape(answer);
        Require(answered[0] == static_cast<std::uint8_t>(request.eCommand) + kComPortAnswerOffset,
                "an answer carries the request's command plus 100");
    }
}

// The client's bytes for a script: each piece a tag byte, then its own bytes.
struct Script {
    Bytes vWire;
    Bytes vData;
};

Script BuildScript(std::span<const std::uint8_t> script) {
    // Two-byte commands that are neither IAC, SB nor an option command, and a byte that
    // is no command at all.
    constexpr std::array<std::uint8_t, 4> kOtherCommands{0xF1, 0xF6, kTelnetSe, 0x41};
    Script out;
    std::size_t i = 0;
    auto next = [&]() -> std::uint8_t { return i < script.size() ? script[i++] : 0; };
    while (i < script.size()) {
        const std::uint8_t nTag = next();
        const std::size_t nLength = nTag >> 2;
        switch (nTag & 3) {
        case 0: {
            const std::span<const std::uint8_t> run =
                script.subspan(i, std::min(nLength, script.size() - i));
            i += run.size();
            AppendTelnetData(out.vWire, run);
            out.vData.insert(out.vData.end(), run.begin(), run.end());
            break;
        }
        case 1: {
            const std::uint8_t nCommand = static_cast<std::uint8_t>(kTelnetWill + next() % 4);
            AppendTelnetOption(out.vWire, nCommand, next());
            break;
        }
        case 2: {
            // IAC in place of the option would start a command, not a subnegotiation.
            const std::uint8_t nChosen = (next() & 1) != 0 ? kComPortOption : next();
            const std::uint8_t nOption = nChosen == kTelnetIac ? kComPortOption : nChosen;
            // Up to 126 bytes: some fit the filter's buffer and some do not.
            const std::span<const std::uint8_t> payload =
                script.subspan(i, std::min(nLength * 2, script.size() - i));
            i += payload.size();
            AppendTelnetSubnegotiation(out.vWire, nOption, payload);
            break;
        }
        default:
            out.vWire.insert(out.vWire.end(), {kTelnetIac, kOtherCommands[nLength % 4]});
            break;
        }
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    if (nSize < 3) {
        return 0;
    }
    const std::span<const std::uint8_t> rest(pData + 3, nSize - 3);
    const bool bScript = (pData[0] & 2) != 0;
    const Script script = bScript ? BuildScript(rest) : Script{};
    const FilterRun run{(pData[0] & 1) != 0, bScript ? std::span(script.vWire) : rest};
    const std::size_t nSplit =
        (static_cast<std::size_t>(pData[1]) << 8 | pData[2]) % (run.input.size() + 1);

    CTelnetFilter filter = NewFilter(run.bOffered);
    TelnetFiltered whole;
    filter.Feed(run.input, whole);

    Require(!bScript || whole.vData == script.vData,
            "the data of well-formed pieces is exactly the data sent");
    CheckSplits(run, nSplit, whole);
    CheckReply(whole.vReply);
    CheckBounds(run, whole);
    CheckDataRoundTrip(whole);
    CheckRequests(whole);
    return 0;
}
