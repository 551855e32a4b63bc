// The default VGA colour table, built the way it is laid out: the EGA colours, a grey
// ramp, then nine hue wheels (three intensities, each at three saturations).
#include "pc/video_defaults.h"

#include <cstring>
#include "pc/dac.h"

constexpr int kEgaColours = 16;
constexpr int kGreys = 16;
constexpr int kHuesPerWheel = 24;
constexpr int kWheelSteps = 4;   // levels from a wheel's low value to its high one

// The EGA's two intensities, 2/3 and 1/3 of full scale.
constexpr uint8_t kEgaHigh = 42;
constexpr uint8_t kEgaLow = 21;
constexpr int kEgaBrown = 6;   // dark yellow shows as brown: half green

// The grey ramp, a hand-tuned curve rather than a straight line.
constexpr uint8_t kGreyLevels[kGreys] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};

// Each wheel's high and low component values: full, medium and dim intensity, each
// at high, moderate and low saturation.
struct Wheel {
    uint8_t high, low;
};
constexpr Wheel kWheels[] = {{63, 0}, {63, 31}, {63, 45}, {28, 0}, {28, 14}, {28, 20}, {16, 0}, {16, 8}, {16, 11}};

void EgaColour(int index, uint8_t* rgb) {
    uint8_t bright = (index & 8) ? kEgaLow : 0;
    rgb[0] = uint8_t(((index & 4) ? kEgaHigh : 0) + bright);
    rgb[1] = uint8_t(((index & 2) ? (index == kEgaBrown ? kEgaLow : kEgaHigh) : 0) + bright);
    rgb[2] = uint8_t(((index & 1) ? kEgaHigh : 0) + bright);
}

// One component around the wheel: 9 hues at the top, 3 down, 9 at the bottom, 3 up.
// `phase` is the hue at which the component reaches the top.
static int WheelStep(int hue, int phase) {
    int q = (hue - phase + kHuesPerWheel) % kHuesPerWheel;
    if (q <= 8) return kWheelSteps;
    if (q <= 11) return 12 - q;
    if (q <= 20) return 0;
    return q - 20;
}

// Steps between low and high round to nearest, ties down.
static uint8_t WheelLevel(const Wheel& wheel, int step) {
    return uint8_t(wheel.low + ((wheel.high - wheel.low) * step + 1) / kWheelSteps);
}

// Blue, red, green peak in that order round the wheel, which starts at pure blue.
constexpr int kRedPhase = 4, kGreenPhase = 12, kBluePhase = 20;

void DefaultDacTable(uint8_t* rgb) {
    std::memset(rgb, 0, kDacBytes);
    for (int i = 0; i < kEgaColours; ++i) EgaColour(i, &rgb[i * 3]);
    for (int i = 0; i < kGreys; ++i) {
        std::memset(&rgb[(kEgaColours + i) * 3], kGreyLevels[i], 3);
    }
    int entry = kEgaColours + kGreys;
    for (const Wheel& wheel : kWheels) {
        for (int hue = 0; hue < kHuesPerWheel; ++hue, ++entry) {
            rgb[entry * 3 + 0] = WheelLevel(wheel, WheelStep(hue, kRedPhase));
            rgb[entry * 3 + 1] = WheelLevel(wheel, WheelStep(hue, kGreenPhase));
            rgb[entry * 3 + 2] = WheelLevel(wheel, WheelStep(hue, kBluePhase));
        }
    }
}
