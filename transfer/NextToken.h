#pragma once

#include <string_view>

// The whitespace of the TX text: U+0009 to U+000D, the space, the no-break space, and above
// U+00FF the space, line and paragraph separators of Unicode. U+0085 is not whitespace.
bool IsTxWhitespace(char16_t c);

// Splits the next token off source and leaves in source the text after it. Only the space
// and the tab separate tokens; every whitespace character is trimmed off both ends of the
// token and of what remains, so other whitespace (a no-break space, a carriage return) can
// stand inside a token. An empty source, or one of whitespace alone, gives the empty token
// and is left empty.
// The token is a view into source's text; nothing is copied, so splitting a whole text
// costs time linear in its length.
std::u16string_view NextToken(std::u16string_view& source);
