// The text screen of a kept frame as a viewer sees it, and the rows a list of written
// lines should leave on it, for the suites that compare whole screens.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "host/frame_image.h"

namespace text_screens {

constexpr int kTextColumns = 80;
constexpr int kTextRows = 25;

// All 25 rows of 80 characters, trailing blanks included, and where the cursor stands.
struct TextScreen {
    std::vector<std::string> rows;
    int cursorRow = -1, cursorColumn = -1;
};

inline TextScreen ScreenOf(const FrameImage& image) {
    TextScreen screen;
    for (int row = 0; row < kTextRows; ++row) {
        std::string characters;
        for (int column = 0; column < kTextColumns; ++column) {
            characters.push_back(char(image.memory[2 * (row * kTextColumns + column)]));
        }
        screen.rows.push_back(characters);
    }
    screen.cursorRow = image.cursorRow;
    screen.cursorColumn = image.cursorColumn;
    return screen;
}

// Lines as written, each row filled out with blanks to the full width.
inline std::vector<std::string> Rows(std::vector<std::string_view> lines) {
    std::vector<std::string> rows;
    for (std::string_view line : lines)
        rows.push_back(std::string(line) + std::string(kTextColumns - line.size(), ' '));
    rows.resize(kTextRows, std::string(kTextColumns, ' '));
    return rows;
}

}   // namespace text_screens
