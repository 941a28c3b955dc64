// Placeholder bodies until the view rendering is written; replaced by it.
#include "project/voice_project.h"

namespace talvoro {

void VoiceProject::createSurfaces() {}
void VoiceProject::drawText(std::string_view, Surface&, int, int, int, int, int, int) {}
void VoiceProject::updateF0Axis() {}
void VoiceProject::buildPixelCaches() {}
void VoiceProject::redrawViews(float, float) {}

}  // namespace talvoro
