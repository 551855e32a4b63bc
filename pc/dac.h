// The VGA's DAC: 256 colour registers of three 6-bit components (red, green, blue).
#pragma once

constexpr int kDacEntries = 256;
constexpr int kDacBytes = kDacEntries * 3;
