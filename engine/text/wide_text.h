// Conversions between the 8-bit texts of the engine's interfaces (UTF-8, the system code page on
// Linux) and wide UTF-16 texts, and the per-character upper-case comparison of wide texts.
#pragma once

#include <string>
#include <string_view>

// UTF-8 to UTF-16. A byte sequence that is not valid UTF-8 (stray continuation byte, truncated or
// overlong sequence, surrogate or value above U+10FFFF) becomes U+FFFD, so every input converts.
// Any thread.
std::u16string WideFromText(std::string_view text);

// UTF-16 to UTF-8. A lone surrogate becomes U+FFFD. Any thread.
std::string TextFromWide(std::u16string_view text);

// The Unicode simple upper-case mapping of one character (the C library's UTF-8 character tables);
// a character without an upper-case form maps to itself. Any thread.
char32_t UpperChar(char32_t c);

// True when both texts hold the same characters once each is mapped to upper case. Any thread.
bool SameUpperText(std::u16string_view a, std::u16string_view b);
