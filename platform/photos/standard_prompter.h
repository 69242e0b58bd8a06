#pragma once
// The prompter a program uses for deletions: KELVO_PHOTOS_PROMPT=allow or
// deny answers at once; otherwise a y/N question on the terminal (standard
// input and standard error); without a terminal the answer is no.

#include "platform/photos/folder_photo_platform.h"

namespace kelvo::platform {

Prompter standard_prompter();

}  // namespace kelvo::platform
