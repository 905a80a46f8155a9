/*
 * Defines the class information of MovieClip under the name "platform.MovieClip".
 */
#include "platform/display/MovieClip.h"

#include "lang/ClassInfo.h"

namespace platform {

LANG_DEFINE_CLASS(MovieClip, "platform.MovieClip", nullptr)

}  // namespace platform
