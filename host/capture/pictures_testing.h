// What tests reach inside the capture's pictures.
#pragma once
#include "host/picture.h"

// Half the width and height, each pixel the mean of four.
RgbImage HalveImage(const RgbImage& source);
