// Background animation ("bg_anim"). Not built yet: the entry points do nothing.
#include "stage/BackgroundAnimation.h"

namespace qrl {

void BackgroundAnimation::RunBgAnim(std::string_view) {}
void BackgroundAnimation::StepBackgroundAnimation() {}
void BackgroundAnimation::StopBackgroundAnimation() {}

}  // namespace qrl
