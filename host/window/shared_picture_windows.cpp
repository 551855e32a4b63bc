// Windows: the window draws into SDL's surface.
#include "host/window/shared_picture.h"

bool SharedPictureOpen(SDL_Window*) { return false; }
void SharedPictureClose() {}
bool SharedPictureTarget(Target&) { return false; }
void SharedPictureSend(const std::vector<RowSpan>&) {}
void SharedPictureNote(const SDL_Event&) {}
