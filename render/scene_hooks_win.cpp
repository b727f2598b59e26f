// The styles Aurora, Neon, Artistic and Retro, the canvas layers and the media widget
// draw nothing yet; each fills in its body here as it is built.
#include "render/scene_renderer.h"

namespace orvel {

void SceneRenderer::draw_ribbons(const BandLevels&, const RibbonParameters&, bool) {}

void SceneRenderer::draw_orbs(const BandLevels&, const StyleParameters&) {}

void SceneRenderer::draw_retro(const BandLevels&, const StyleParameters&) {}

void SceneRenderer::draw_canvas_layers(const WallpaperSettings&, const BandLevels&, std::uint32_t) {}

void SceneRenderer::draw_media_widget(D2D1_SIZE_F, const WidgetSettings&, const std::shared_ptr<const Track>&, float,
                                      const PlaybackState&, const WallpaperSettings&) {}

}  // namespace orvel
