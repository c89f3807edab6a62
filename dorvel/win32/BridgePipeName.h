#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A virtual bridge's pipes: \\.\pipe\dorvel-ID, where handles connect, and
// \\.\pipe\dorvel-ID-control, where each feature request comes on a connection of its own
// so that no answer ever mixes into a handle's input reports. ID is 32 random hexadecimal
// digits: the pipe namespace is shared by every user of the machine, and a name that
// cannot be guessed cannot be taken first by another user's server. (Wine does not refuse
// a second first instance, so FILE_FLAG_FIRST_PIPE_INSTANCE alone does not protect there.)
std::wstring MakeBridgePipeName();
std::wstring ControlPipeName(const std::wstring& strPipe);
// Whether the text is a name MakeBridgePipeName makes.
bool IsBridgePipeName(std::wstring_view name);

// The first message on a handle's pipe, a byte of its own, written as the bridge takes the
// handle in: once the handle has read it, every input report from then on reaches it.
inline constexpr std::uint8_t kPipeGreeting = 0x06;
