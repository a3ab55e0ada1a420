#pragma once
// Message-window drawing called by the stage before its own part is built.
namespace qrl {

class Engine;

void DrawMessageWindow(Engine& engine);

}  // namespace qrl
