#pragma once

#include "platform/Component.hpp"

namespace rps {

// The intro timer of the first scene: 3.3 seconds after the scene starts it loads "Menu".
class NextScene : public platform::Component {
protected:
    void OnFrame() override;

private:
    float time = 0;
};

} // namespace rps
