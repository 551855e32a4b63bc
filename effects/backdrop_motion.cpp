// Palette rotation of the floor and the sky.
#include "effects/backdrop_motion.h"
#include "effects/testing.h"

#include <cmath>
#include <cstring>

#include "effects/show_palettes.h"

constexpr int kEntryBytes = 3;
constexpr int kLastCell = kFloorCells - 1;
constexpr int16_t kSkyInterval = 3;   // the sky rotates on every third step
constexpr double kSwayPhaseStep = 1.0;
constexpr double kSwayPhaseLimit = 372.0;
constexpr double kSwayPhaseFactor = 6.3;   // radians per phase step
constexpr double kSwayAmplitude = 15.0;
constexpr double kSwayThreshold = 20.0;   // travel that makes one column shift

int16_t SkyCounter = 0;
double SwayAngle = 0.0;
double SwayOffset = 0.0;
uint8_t SwayRight = 0;

// Entry 94 while the sky rotates.
static uint8_t SkyCarry[kEntryBytes];
// The set whose outgoing line enters set s.
static constexpr int16_t PartnerSet[kFloorSets] = {1, 0};
// Per set, the five colours of the line leaving it during the current move; both sets
// are saved before either is changed.
static uint8_t FloorCarry[kFloorSets][kFloorCells][kEntryBytes];

static uint8_t* Entry(int entry) { return WorkPalette.data() + kEntryBytes * entry; }

static void CopyEntry(int to, int from) { std::memcpy(Entry(to), Entry(from), kEntryBytes); }

void SkyTick() {
    ++SkyCounter;
    if (SkyCounter != kSkyInterval) return;
    SkyCounter = 0;
    std::memcpy(SkyCarry, Entry(kSkyLastEntry), kEntryBytes);
    for (int k = kSkyLastEntry - 1; k >= kSkyFirstEntry; --k) CopyEntry(k + 1, k);
    std::memcpy(Entry(kSkyFirstEntry), SkyCarry, kEntryBytes);
}

void ScrollFloor() {
    for (int s = 0; s < kFloorSets; ++s) {
        for (int c = 0; c < kFloorCells; ++c) {
            std::memcpy(FloorCarry[s][c], Entry(FloorEntry(s, kLastCell, c)), kEntryBytes);
        }
    }
    for (int s = 0; s < kFloorSets; ++s) {
        for (int c = 0; c < kFloorCells; ++c) {
            for (int r = kLastCell - 1; r >= 0; --r) CopyEntry(FloorEntry(s, r + 1, c), FloorEntry(s, r, c));
        }
    }
    for (int s = 0; s < kFloorSets; ++s) {
        for (int c = 0; c < kFloorCells; ++c) {
            std::memcpy(Entry(FloorEntry(s, 0, c)), FloorCarry[PartnerSet[s]][c], kEntryBytes);
        }
    }
}

// Saves the column `outgoing` of both sets; the shift then fills `incoming` from them.
static void SaveColumn(int outgoing) {
    for (int s = 0; s < kFloorSets; ++s) {
        for (int r = 0; r < kFloorCells; ++r) {
            std::memcpy(FloorCarry[s][r], Entry(FloorEntry(s, r, outgoing)), kEntryBytes);
        }
    }
}

static void FillColumnFromPartner(int incoming) {
    for (int s = 0; s < kFloorSets; ++s) {
        for (int r = 0; r < kFloorCells; ++r) {
            std::memcpy(Entry(FloorEntry(s, r, incoming)), FloorCarry[PartnerSet[s]][r], kEntryBytes);
        }
    }
}

void ShiftFloorRight() {
    SaveColumn(kLastCell);
    for (int s = 0; s < kFloorSets; ++s) {
        for (int c = kLastCell - 1; c >= 0; --c) {
            for (int r = 0; r < kFloorCells; ++r) CopyEntry(FloorEntry(s, r, c + 1), FloorEntry(s, r, c));
        }
    }
    FillColumnFromPartner(0);
}

void ShiftFloorLeft() {
    SaveColumn(0);
    for (int s = 0; s < kFloorSets; ++s) {
        for (int c = 1; c <= kLastCell; ++c) {
            for (int r = 0; r < kFloorCells; ++r) CopyEntry(FloorEntry(s, r, c - 1), FloorEntry(s, r, c));
        }
    }
    FillColumnFromPartner(kLastCell);
}

void SwayFloor() {
    SwayAngle = SwayAngle + kSwayPhaseStep;
    if (SwayAngle > kSwayPhaseLimit) SwayAngle = SwayAngle - kSwayPhaseLimit;
    const double sway = std::sin(SwayAngle * kSwayPhaseFactor) * kSwayAmplitude;
    // The travel grows by the sway's size whichever way it points.
    if (sway < 0.0) {
        SwayOffset = SwayOffset - sway;
        SwayRight = 0;
    } else {
        SwayOffset = sway + SwayOffset;
        SwayRight = 1;
    }
    if (SwayOffset <= kSwayThreshold) return;   // only strictly more than the threshold shifts
    SwayOffset = SwayOffset - kSwayThreshold;
    if (SwayRight == 1) {
        ShiftFloorRight();
    } else {
        ShiftFloorLeft();
    }
}

void BackdropStep() {
    SkyTick();
    ScrollFloor();
    SwayFloor();
}
