#pragma once

#include "bridge/ComPortOption.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// What one call of CTelnetFilter::Feed found in the client's bytes, appended in order.
// Each grows by no more than the bytes fed: data by one byte for each byte in, reply by
// three for each three-byte option command, requests by one for each subnegotiation.
struct TelnetFiltered {
    std::vector<std::uint8_t> vData;       // for the bridge, Telnet taken out
    std::vector<std::uint8_t> vReply;      // for the client: the answers to its options
    std::vector<ComPortRequest> vRequests; // the COM-PORT-OPTION requests, for the server

    void Clear() {
        vData.clear();
        vReply.clear();
        vRequests.clear();
    }
};

// The server's side of a Telnet connection that carries a serial port, as the protocol
// filter of pyserial and ser2net keeps it apart from the socket: bytes in, data, answers
// and requests out. It agrees to BINARY both ways and to COM-PORT-OPTION both ways,
// refuses every other option, and answers an option command only when it changes the
// option's state (RFC 1143), so that two peers never answer each other forever. A command
// or subnegotiation may be split across calls at any byte. What is malformed is dropped
// and the data after it goes on: a subnegotiation too long for its buffer or of another
// option, IAC SE without IAC SB, IAC followed by anything but a command it knows.
class CTelnetFilter {
public:
    // The longest subnegotiation payload kept (the option byte not counted). The longest
    // request acted on, SET-BAUDRATE, is 5 bytes; past this a subnegotiation is dropped.
    static constexpr std::size_t kMaxSubnegotiation = 64;

    // Appends to out what a server offers on a new connection: WILL BINARY, DO BINARY and
    // DO COM-PORT-OPTION, and takes them as asked, so that the client's agreement is not
    // answered again.
    void Offer(std::vector<std::uint8_t>& out);

    // Takes the client's next bytes, in the order they came.
    void Feed(std::span<const std::uint8_t> bytes, TelnetFiltered& out);

private:
    enum class EState : std::uint8_t {
        Data,
        Iac,      // IAC seen
        Option,   // IAC WILL, WONT, DO or DONT seen; its option comes next
        SbOption, // IAC SB seen; the option comes next
        Sb,       // inside a subnegotiation
        SbIac,    // IAC inside a subnegotiation
    };
    // One side of an option, as RFC 1143 keeps it; queues are not needed, since this side
    // never changes its mind about an option.
    enum class ESide : std::uint8_t { No, Yes, WantYes };
    struct OptionState {
        ESide eHim = ESide::No; // the client's side: its WILL and WONT, our DO and DONT
        ESide eUs = ESide::No;  // our side: its DO and DONT, our WILL and WONT
    };

    void TakeCommand(std::uint8_t nCommand, TelnetFiltered& out);
    void TakeOption(std::uint8_t nOption, TelnetFiltered& out);
    void EndSubnegotiation(TelnetFiltered& out);
    OptionState* AgreedOption(std::uint8_t nOption);

    EState m_eState = EState::Data;
    std::uint8_t m_nCommand = 0;  // WILL, WONT, DO or DONT, while its option is awaited
    std::uint8_t m_nSbOption = 0; // the option of the subnegotiation under way
    bool m_bSbOverflow = false;   // the subnegotiation outgrew its buffer and is dropped
    std::array<std::uint8_t, kMaxSubnegotiation> m_sb{};
    std::size_t m_nSbLength = 0;
    OptionState m_binary;
    OptionState m_comPort;
};
