// The one-line credit the intro leaves on the text screen, after the show and when
// it is skipped.
#pragma once
#include <string_view>

constexpr std::string_view kCreditLine = "Intro by: Jalvin Morrek of Kretox * Version 1.3";
