// The pictures a capture writes of a shown frame, by the --aspect rule:
//   4:3  PNG and video 1280x960, graphics and text alike (sharp pixels); the video's
//        pictures go to ffmpeg at 640x400 (mode 13h doubled), which enlarges them
//   1:1  PNG at the frame's own size: 320x200 graphics, 640x400 text;
//        video 320x200 throughout, text halved by averaging 2x2 pixels.
#pragma once
#include "host/capture/ffmpeg.h"
#include "host/capture/options.h"
#include "host/frame_image.h"
#include "host/render.h"

RgbImage StillPicture(const FrameImage& frame, Aspect aspect);
// The picture sent to ffmpeg for the video.
RgbImage VideoPicture(const FrameImage& frame, Aspect aspect);
// The sizes of the pictures sent and of the video, for an aspect.
VideoSizes VideoSizesFor(Aspect aspect);
