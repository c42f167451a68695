// The fly image file that the programs try under the current directory, so a fly image can be
// swapped in without touching a program.
#pragma once

constexpr char FLY_IMAGE_FILE[] = "fly/fly.png";
// The same file as the Windows programs name it, with their separator.
constexpr char FLY_IMAGE_FILE_WINDOWS[] = "fly\\fly.png";
