/*
 * Checks the Telnet layer of a serial bridge in both directions. CTelnetFilter takes the client's
 * bytes and sorts them into plain data, replies to option negotiation and COM-PORT-OPTION
 * requests; AppendTelnetData escapes data going out. The filter keeps its state between calls to
 * Feed, so the same table is run whole, split in two at each position and byte by byte, with equal
 * results expected. Where a case needs the server's offer, Offer has to be called before the first
 * Feed. A second, smaller table checks the escaping, then sends its output back through a filter.
 */
#include "bridge/TelnetFilter.h"

#include "bridge/TelnetEscape.h"
#include "tests/pure/ComPortPrint.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Telnet's bytes, written out here rather than taken from the code under test.
constexpr std::uint8_t IAC = 0xFF, DONT = 0xFE, DO = 0xFD, WONT = 0xFC, WILL = 0xFB, SB = 0xFA,
                       SE = 0xF0, NOP = 0xF1, AYT = 0xF6, BINARY = 0, ECHO = 1, SGA = 3, CPO = 44;

// The three expected outputs are totals over the whole input, so how data and replies interleave
// is not checked.
struct FilterCase {
    const char* name;
    bool bOffered; // Offer() was called before the client's bytes
    Bytes input;
    Bytes data;
    Bytes reply;
    std::vector<ComPortRequest> requests;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its
// byte vectors.
void PrintTo(const FilterCase& c, std::ostream* os) {
    *os << c.name;
}

// The client's agreement to COM-PORT-OPTION, and the server's answer to it, which come
// first in every case that sends a subnegotiation.
const Bytes kWillComPort{IAC, WILL, CPO};
const Bytes kDoComPort{IAC, DO, CPO};

// Puts shared byte runs such as kWillComPort in front of a case's own bytes. The constants built
// with it must stand below the ones they use, since they are initialised in order of definition.
Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes joined;
    for (const Bytes& part : parts) {
        joined.insert(joined.end(), part.begin(), part.end());
    }
    return joined;
}

// 64 payload bytes fill the buffer; the 65th makes it too long.
const Bytes kOversizedSb = Join({{IAC, SB, CPO, 1}, Bytes(64, 0x41), {IAC, SE}});

// WILL is answered with DO or DONT, and DO with WILL or WONT; each direction of an option is
// agreed separately. A reply is sent only when the state changes, which keeps two peers from
// answering each other endlessly. Request values are big-endian: 00 01 C2 00 is 65536 + 49664 =
// 115200. Doubled IACs are undone before the length is checked, so 00 00 01 FF FF is four bytes,
// 0x1FF. In QueriesAndSettings a stray IAC SE follows the request for command 10 and is ignored.
const FilterCase kFilterCases[] = {
    // Plain data and IAC doubling.
    {"DataPassesAsItIs",
     false,
     {'a', 0x00, 0x0D, 0x0A, 0xFE, 'z'},
     {'a', 0x00, 0x0D, 0x0A, 0xFE, 'z'},
     {},
     {}},
    {"DoubledIacIsOneDataByte",
     false,
     {1, IAC, IAC, 2, IAC, IAC, IAC, IAC},
     {1, 0xFF, 2, 0xFF, 0xFF},
     {},
     {}},
    {"Empty", false, {}, {}, {}, {}},

    // The options it agrees to, asked by the client.
    {"WillBinaryIsAgreed", false, {IAC, WILL, BINARY, 'x'}, {'x'}, {IAC, DO, BINARY}, {}},
    {"DoBinaryIsAgreed", false, {IAC, DO, BINARY}, {}, {IAC, WILL, BINARY}, {}},
    {"WillComPortIsAgreed", false, {IAC, WILL, CPO}, {}, {IAC, DO, CPO}, {}},
    {"DoComPortIsAgreed", false, {IAC, DO, CPO}, {}, {IAC, WILL, CPO}, {}},
    {"RepeatedRequestIsAnsweredOnce",
     false,
     {IAC, WILL, BINARY, IAC, WILL, BINARY, IAC, DO, CPO, IAC, DO, CPO},
     {},
     {IAC, DO, BINARY, IAC, WILL, CPO},
     {}},
    {"RefusalAfterAgreementIsAcknowledgedOnce",
     false,
     {IAC, WILL, BINARY, IAC, WONT, BINARY, IAC, WONT, BINARY, IAC, DO, CPO, IAC, DONT, CPO},
     {},
     {IAC, DO, BINARY, IAC, DONT, BINARY, IAC, WILL, CPO, IAC, WONT, CPO},
     {}},
    {"RefusalOfWhatWasNeverAgreedIsNotAnswered",
     false,
     {IAC, WONT, BINARY, IAC, DONT, CPO, IAC, WONT, ECHO, IAC, DONT, SGA},
     {},
     {},
     {}},

    // The options it offers, and the client's answers to them.
    {"AgreementToTheOfferIsNotAnswered",
     true,
     {IAC, DO, BINARY, IAC, WILL, BINARY, IAC, WILL, CPO},
     {},
     {},
     {}},
    {"RefusalOfTheOfferIsNotAnswered",
     true,
     {IAC, DONT, BINARY, IAC, WONT, BINARY, IAC, WONT, CPO},
     {},
     {},
     {}},
    {"RequestAfterTheOfferWasRefusedIsAgreed",
     true,
     {IAC, WONT, CPO, IAC, WILL, CPO},
     {},
     {IAC, DO, CPO},
     {}},

    // Every other option is refused.
    {"OtherOptionsAreRefused",
     false,
     {IAC, DO, ECHO, IAC, WILL, SGA, IAC, DO, SGA, IAC, WILL, 0x18, IAC, DO, 0xFF},
     {},
     {IAC, WONT, ECHO, IAC, DONT, SGA, IAC, WONT, SGA, IAC, DONT, 0x18, IAC, WONT, 0xFF},
     {}},

    // COM-PORT-OPTION subnegotiations.
    {"BaudRate",
     false,
     Join({kWillComPort, {IAC, SB, CPO, 1, 0x00, 0x01, 0xC2, 0x00, IAC, SE, 'd'}}),
     {'d'},
     kDoComPort,
     {{EComPortCommand::SetBaudRate, 115200}}},
    {"BaudRateWithDoubledIac",
     false,
     Join({kWillComPort, {IAC, SB, CPO, 1, 0x00, 0x00, 0x01, IAC, IAC, IAC, SE}}),
     {},
     kDoComPort,
     {{EComPortCommand::SetBaudRate, 0x1FF}}},
    {"QueriesAndSettings",
     false,
     Join({kWillComPort,
           {IAC, SB,   CPO, 1,  0,   0,   0,   0,   IAC,  SE,  IAC, SB,  CPO, 2,   7,   IAC, SE,
            IAC, SB,   CPO, 3,  5,   IAC, SE,  IAC, SB,   CPO, 4,   3,   IAC, SE,  IAC, SB,  CPO,
            5,   8,    IAC, SE, IAC, SB,  CPO, 10,  0xFF, IAC, IAC, SE,  IAC, SE,  IAC, SB,  CPO,
            11,  0x30, IAC, SE, IAC, SB,  CPO, 12,  3,    IAC, SE,  IAC, SB,  CPO, 0,   IAC, SE}}),
     {},
     kDoComPort,
     {{EComPortCommand::SetBaudRate, 0},
      {EComPortCommand::SetDataSize, 7},
      {EComPortCommand::SetParity, 5},
      {EComPortCommand::SetStopSize, 3},
      {EComPortCommand::SetControl, 8},
      {EComPortCommand::SetLineStateMask, 0xFF},
      {EComPortCommand::SetModemStateMask, 0x30},
      {EComPortCommand::PurgeData, 3},
      {EComPortCommand::Signature, 0}}},
    {"ComPortAgreedByDoIsEnough",
     false,
     {IAC, DO, CPO, IAC, SB, CPO, 2, 8, IAC, SE},
     {},
     {IAC, WILL, CPO},
     {{EComPortCommand::SetDataSize, 8}}},
    {"ComPortAgreedAfterTheOffer",
     true,
     {IAC, WILL, CPO, IAC, SB, CPO, 2, 0, IAC, SE},
     {},
     {},
     {{EComPortCommand::SetDataSize, 0}}},
    {"WhatPyserialSendsOnOpen",
     true,
     {IAC, DO,  ECHO,   IAC, WILL, SGA,    IAC, DO,  SGA, IAC, DO,   CPO,  IAC,  WILL, CPO,
      IAC, DO,  BINARY, IAC, WILL, BINARY, IAC, SB,  CPO, 1,   0x00, 0x00, 0x96, 0x00, IAC,
      SE,  IAC, SB,     CPO, 2,    8,      IAC, SE,  IAC, SB,  CPO,  3,    3,    IAC,  SE,
      IAC, SB,  CPO,    4,   1,    IAC,    SE,  IAC, SB,  CPO, 5,    1,    IAC,  SE,   IAC,
      SB,  CPO, 5,      8,   IAC,  SE,     IAC, SB,  CPO, 5,   11,   IAC,  SE,   IAC,  SB,
      CPO, 12,  1,      IAC, SE,   IAC,    SB,  CPO, 12,  2,   IAC,  SE},
     {},
     {IAC, WONT, ECHO, IAC, DONT, SGA, IAC, WONT, SGA, IAC, WILL, CPO},
     {{EComPortCommand::SetBaudRate, 38400},
      {EComPortCommand::SetDataSize, 8},
      {EComPortCommand::SetParity, 3},
      {EComPortCommand::SetStopSize, 1},
      {EComPortCommand::SetControl, 1},
      {EComPortCommand::SetControl, 8},
      {EComPortCommand::SetControl, 11},
      {EComPortCommand::PurgeData, 1},
      {EComPortCommand::PurgeData, 2}}},

    // What is malformed is dropped, and the data after it is kept.
    {"SubnegotiationBeforeAgreementIsDropped",
     false,
     {IAC, SB, CPO, 2, 8, IAC, SE, 'd'},
     {'d'},
     {},
     {}},
    {"SubnegotiationWhileOnlyOfferedIsDropped",
     true,
     {IAC, SB, CPO, 2, 8, IAC, SE, 'd'},
     {'d'},
     {},
     {}},
    {"SeWithoutSbIsDropped", false, {'a', IAC, SE, 'b'}, {'a', 'b'}, {}, {}},
    {"SbOfAnotherOptionIsDropped",
     false,
     Join({kWillComPort, {IAC, SB, 0x18, 1, 2, IAC, IAC, IAC, SE, 'd'}}),
     {'d'},
     kDoComPort,
     {}},
    {"OversizedSbIsDropped",
     false,
     Join({kWillComPort, kOversizedSb, {'d', IAC, SB, CPO, 2, 8, IAC, SE}}),
     {'d'},
     kDoComPort,
     {{EComPortCommand::SetDataSize, 8}}},
    {"OtherCommandsAreDropped",
     false,
     {'a', IAC, NOP, 'b', IAC, AYT, 'c', IAC, 0x41, 'd'},
     {'a', 'b', 'c', 'd'},
     {},
     {}},
    {"CommandInsideSbDropsTheSb",
     false,
     Join({kWillComPort, {IAC, SB, CPO, 2, 8, IAC, DO, ECHO, 'd', IAC, SB, CPO, 2, 0, IAC, SE}}),
     {'d'},
     Join({kDoComPort, {IAC, WONT, ECHO}}),
     {{EComPortCommand::SetDataSize, 0}}},
    {"IacInPlaceOfTheSbOptionStartsACommand", false, {IAC, SB, IAC, IAC, 'd'}, {0xFF, 'd'}, {}, {}},
    {"RequestOfWrongLengthIsDropped",
     false,
     Join({kWillComPort, {IAC, SB, CPO, 1, 0, 0, 0x25, IAC, SE, 'd'}}),
     {'d'},
     kDoComPort,
     {}},
};

// Runs one case through a fresh filter in two calls, the first getting nSplit bytes, which must
// not exceed the input's size. Both calls add to the same result, so whatever the split cut in
// half has to be completed from the filter's own state.
TelnetFiltered FeedInPieces(const FilterCase& c, std::size_t nSplit) {
    CTelnetFilter filter;
    if (c.bOffered) {
        // The offer goes into a buffer of its own, so vReply holds only answers to the client.
        Bytes offer;
        filter.Offer(offer);
    }
    TelnetFiltered out;
    const std::span<const std::uint8_t> input(c.input);
    filter.Feed(input.first(nSplit), out);
    filter.Feed(input.subspan(nSplit), out);
    return out;
}

class TelnetFilterTest : public testing::TestWithParam<FilterCase> {};

TEST_P(TelnetFilterTest, TakesTheClientsBytes) {
    const FilterCase& c = GetParam();
    // Splitting at the full size gives the first call everything and the second an empty span,
    // which must change nothing.
    const TelnetFiltered out = FeedInPieces(c, c.input.size());
    EXPECT_EQ(out.vData, c.data);
    EXPECT_EQ(out.vReply, c.reply);
    EXPECT_EQ(out.vRequests, c.requests);
}

// Cuts fall between IAC and its command, between command and option, inside a subnegotiation and
// between two doubled IACs. A filter that looked ahead within one buffer would pass the
// whole-input test and fail here.
TEST_P(TelnetFilterTest, GivesTheSameSplitAtAnyByte) {
    const FilterCase& c = GetParam();
    // The split at the full size is left out because the test above covers it. For an empty input
    // the loop does not run at all.
    for (std::size_t nSplit = 0; nSplit < c.input.size(); ++nSplit) {
        // Adds the split position to a failure message; the case's name alone would not tell which
        // cut failed.
        SCOPED_TRACE("split after byte " + std::to_string(nSplit));
        const TelnetFiltered out = FeedInPieces(c, nSplit);
        EXPECT_EQ(out.vData, c.data);
        EXPECT_EQ(out.vReply, c.reply);
        EXPECT_EQ(out.vRequests, c.requests);
    }
}

// The hardest division: a sequence such as IAC SB CPO 2 8 IAC SE spans seven calls, so the state
// has to survive several calls in a row, not just one cut.
TEST_P(TelnetFilterTest, GivesTheSameByteByByte) {
    const FilterCase& c = GetParam();
    CTelnetFilter filter;
    if (c.bOffered) {
        Bytes offer;
        filter.Offer(offer);
    }
    TelnetFiltered out;
    for (const std::uint8_t b : c.input) {
        // The span covers the loop's own copy of the byte, which is gone after this pass, so Feed
        // has to be finished with it on return.
        filter.Feed(std::span(&b, 1), out);
    }
    EXPECT_EQ(out.vData, c.data);
    EXPECT_EQ(out.vReply, c.reply);
    EXPECT_EQ(out.vRequests, c.requests);
}

// GoogleTest allows only letters, digits and underscores in these names and wants them unique,
// which a new row in the table has to respect.
INSTANTIATE_TEST_SUITE_P(Cases, TelnetFilterTest, testing::ValuesIn(kFilterCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(TelnetFilterOfferTest, OffersBinaryBothWaysAndAsksForComPort) {
    CTelnetFilter filter;
    Bytes offer;
    filter.Offer(offer);
    // WILL for COM-PORT-OPTION is not part of the offer. That is why a client's DO for it still
    // gets a WILL in the pyserial case, while its WILL, which answers the DO sent here, gets no
    // reply.
    EXPECT_EQ(offer, (Bytes{IAC, WILL, BINARY, IAC, DO, BINARY, IAC, DO, CPO}));
}

} // namespace

namespace {

// The data before escaping and the bytes expected on the wire. Bytes is still known here because a
// reopened unnamed namespace is the same one within a file.
struct EscapeCase {
    const char* name;
    Bytes bytes;
    Bytes wire;
};

void PrintTo(const EscapeCase& c, std::ostream* os) {
    *os << c.name;
}

// Only 0xFF needs doubling. Values such as 0xF0, 0xFA and 0xFE are commands just after an IAC, so
// on their own they pass as data. A run doubles byte by byte: two become four.
const EscapeCase kEscapeCases[] = {
    {"Empty", {}, {}},
    {"BytesBelowIacAsTheyAre", {0x00, 0x0D, 0xF0, 0xFA, 0xFE}, {0x00, 0x0D, 0xF0, 0xFA, 0xFE}},
    {"IacDoubled", {0xFF}, {0xFF, 0xFF}},
    {"RunOfIacs", {'a', 0xFF, 0xFF, 'b', 0xFF}, {'a', 0xFF, 0xFF, 0xFF, 0xFF, 'b', 0xFF, 0xFF}},
};

class TelnetDataEscapeTest : public testing::TestWithParam<EscapeCase> {};

TEST_P(TelnetDataEscapeTest, DoublesEachIac) {
    const EscapeCase& c = GetParam();
    // Starts with a byte already in the buffer to show that the function appends and leaves
    // earlier output alone.
    Bytes out{'x'};
    AppendTelnetData(out, c.bytes);
    Bytes expected{'x'};
    expected.insert(expected.end(), c.wire.begin(), c.wire.end());
    EXPECT_EQ(out, expected);
}

// A new filter with nothing negotiated must give the original bytes back, so the escaping does not
// depend on any agreed option. Left single, the last IAC in 'a' FF FF 'b' FF would wait for a
// command byte and be lost from the data.
TEST_P(TelnetDataEscapeTest, ComesBackWholeThroughTheFilter) {
    const EscapeCase& c = GetParam();
    Bytes wire;
    AppendTelnetData(wire, c.bytes);
    CTelnetFilter filter;
    TelnetFiltered out;
    filter.Feed(wire, out);
    EXPECT_EQ(out.vData, c.bytes);
    // No reply means that none of the data was taken for an option request.
    EXPECT_TRUE(out.vReply.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, TelnetDataEscapeTest, testing::ValuesIn(kEscapeCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

} // namespace
