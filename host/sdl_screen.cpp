#include "host/sdl_screen.h"

#include <SDL.h>
#include <cstdlib>
#include "pc/bios_video.h"

namespace {

// The monitor's area: 4:3, drawn at 640x480 and scaled to the window by SDL.
constexpr int kAreaWidth = 640;
constexpr int kAreaHeight = 480;
// 4x the 320x240 of a 4:3 mode 13h picture, where the desktop is large enough.
constexpr int kUnitWidth = 320;
constexpr int kUnitHeight = 240;
constexpr int kLargestScale = 4;
constexpr int kDecorationAllowance = 48;   // title bar and frame of a window manager

constexpr int kGraphicsWidth = 320, kGraphicsHeight = 200;
constexpr int kTextWidth = 640, kTextHeight = 400;
// The VGA blinks the text cursor at a sixteenth of the frame rate.
constexpr int64_t kCursorHalfPeriodFrames = 8;

SDL_Window* Window = nullptr;
SDL_Renderer* Renderer = nullptr;
SDL_Texture* GraphicsTexture = nullptr;   // mode 13h pictures
SDL_Texture* TextTexture = nullptr;       // text-mode pictures
SDL_Texture* ShownTexture = nullptr;      // whichever of the two holds the picture on screen

FrameImage Drawn;              // the frame whose picture is on screen
bool DrawnCursorOn = false;    // the cursor's blink phase in that picture
bool SomethingDrawn = false;
RgbImage Picture;              // that picture

bool IsText(uint8_t mode) { return mode != kModeGraphics256; }

bool CursorOn(const FrameImage& frame) {
    return IsText(frame.mode) && (frame.number / kCursorHalfPeriodFrames) % 2 == 0;
}

bool LooksAsDrawn(const FrameImage& frame) {
    if (!SomethingDrawn || frame.mode != Drawn.mode || frame.memory != Drawn.memory ||
        frame.dac != Drawn.dac) {
        return false;
    }
    if (!IsText(frame.mode)) return true;
    return CursorOn(frame) == DrawnCursorOn && frame.cursorRow == Drawn.cursorRow &&
           frame.cursorColumn == Drawn.cursorColumn;
}

int WindowScale() {
    SDL_Rect desktop;
    if (SDL_GetDisplayUsableBounds(0, &desktop) != 0) return 2;
    int scale = kLargestScale;
    while (scale > 1 && (kUnitWidth * scale > desktop.w ||
                         kUnitHeight * scale + kDecorationAllowance > desktop.h)) {
        --scale;
    }
    return scale;
}

// SDL's own order ends in drivers that open no window anyone sees (offscreen, dummy),
// and probing Wayland with no compositor prints to standard error; so unless the user
// named a driver, only those are tried that have a display to go to.
bool StartVideo(std::string& error) {
    if (std::getenv("SDL_VIDEODRIVER")) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
        error = SDL_GetError();
        return false;
    }
    const char* const drivers[] = {std::getenv("DISPLAY") ? "x11" : nullptr,
                                   std::getenv("WAYLAND_DISPLAY") ? "wayland" : nullptr, "KMSDRM"};
    for (const char* driver : drivers) {
        if (!driver) continue;
        SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
        if (error.empty()) error = SDL_GetError();
    }
    if (!drivers[0] && !drivers[1]) error = "no display (DISPLAY is not set)";
    return false;
}

SDL_Texture* MakeTexture(int width, int height) {
    return SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                             width, height);
}

bool MakeRenderer() {
    // Where the driver can wait for the monitor's retrace, there is no tearing.
    Renderer = SDL_CreateRenderer(Window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!Renderer) Renderer = SDL_CreateRenderer(Window, -1, 0);
    if (!Renderer) return false;
    SDL_RenderSetLogicalSize(Renderer, kAreaWidth, kAreaHeight);
    GraphicsTexture = MakeTexture(kGraphicsWidth, kGraphicsHeight);
    TextTexture = MakeTexture(kTextWidth, kTextHeight);
    return GraphicsTexture && TextTexture;
}

void Upload(SDL_Texture* texture, const RgbImage& picture) {
    void* pixels;
    int pitch;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return;
    const uint8_t* rgb = picture.rgb.data();
    for (int y = 0; y < picture.height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + y * pitch);
        for (int x = 0; x < picture.width; ++x, rgb += 3) {
            row[x] = 0xFF000000u | uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | rgb[2];
        }
    }
    SDL_UnlockTexture(texture);
}

}  // namespace

bool ScreenOpen(const char* title, std::string& error) {
    // Sharp pixels: nearest-neighbour scaling for every texture made from here on.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    if (!StartVideo(error)) return false;
    const int scale = WindowScale();
    Window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              kUnitWidth * scale, kUnitHeight * scale, SDL_WINDOW_RESIZABLE);
    if (!Window || !MakeRenderer()) {
        error = SDL_GetError();
        ScreenClose();
        return false;
    }
    SDL_SetRenderDrawColor(Renderer, 0, 0, 0, 255);
    SDL_RenderClear(Renderer);
    SDL_RenderPresent(Renderer);
    return true;
}

void ScreenClose() {
    if (GraphicsTexture) SDL_DestroyTexture(GraphicsTexture);
    if (TextTexture) SDL_DestroyTexture(TextTexture);
    if (Renderer) SDL_DestroyRenderer(Renderer);
    if (Window) SDL_DestroyWindow(Window);
    GraphicsTexture = TextTexture = ShownTexture = nullptr;
    Renderer = nullptr;
    Window = nullptr;
}

void ScreenShow(const FrameImage& frame) {
    if (LooksAsDrawn(frame)) return;
    const bool cursorOn = CursorOn(frame);
    Picture = RenderShown(frame.mode, frame.memory.data(), frame.dac.data(), frame.cursorRow,
                          frame.cursorColumn, cursorOn);
    ShownTexture = IsText(frame.mode) ? TextTexture : GraphicsTexture;
    Upload(ShownTexture, Picture);
    Drawn.number = frame.number;
    Drawn.mode = frame.mode;
    Drawn.memory = frame.memory;
    Drawn.dac = frame.dac;
    Drawn.cursorRow = frame.cursorRow;
    Drawn.cursorColumn = frame.cursorColumn;
    DrawnCursorOn = cursorOn;
    SomethingDrawn = true;
    ScreenRedraw();
}

void ScreenRedraw() {
    SDL_RenderClear(Renderer);
    if (ShownTexture) SDL_RenderCopy(Renderer, ShownTexture, nullptr, nullptr);
    SDL_RenderPresent(Renderer);
}

void ScreenToggleFullscreen() {
    const bool full = (SDL_GetWindowFlags(Window) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_SetWindowFullscreen(Window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    ScreenRedraw();
}

const RgbImage& ScreenPicture() { return Picture; }
