#pragma once

#include "platform/Engine.hpp"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rps_test {

using Journal = std::vector<std::string>;

// Writes "<label>.<hook>" to a shared journal for every hook the engine calls, then runs the
// optional action, so a test can act from inside a chosen hook of a chosen frame.
class Recorder : public platform::Component {
public:
    using Action = std::function<void(Recorder&, std::string_view hook)>;

    explicit Recorder(Journal& journal, std::string label = {}, Action action = {})
        : journal_(&journal), label_(std::move(label)), action_(std::move(action)) {}

    Journal& journal() const { return *journal_; }
    const std::string& label() const { return label_.empty() ? object().name() : label_; }

protected:
    void OnCreate() override { Hook("OnCreate"); }
    void OnEnable() override { Hook("OnEnable"); }
    void OnFirstFrame() override { Hook("OnFirstFrame"); }
    void OnFrame() override { Hook("OnFrame"); }
    void OnDisable() override { Hook("OnDisable"); }
    void OnDestroy() override { Hook("OnDestroy"); }

private:
    void Hook(std::string_view hook) {
        journal_->push_back(label() + "." + std::string(hook));
        if (action_) {
            action_(*this, hook);
        }
    }

    Journal* journal_;
    std::string label_;
    Action action_;
};

// An engine on the headless services with a seeded random source and a log kept for reading.
struct Harness {
    explicit Harness(platform::SceneTable scenes, platform::EngineServices services = {}) {
        if (!services.log) {
            auto capture = std::make_unique<platform::CapturingLog>();
            log = capture.get();
            services.log = std::move(capture);
        }
        if (!services.random) {
            services.random = std::make_unique<platform::Random>(7);
        }
        engine = std::make_unique<platform::Engine>(std::move(scenes), std::move(services));
    }

    // Runs n frames of dt seconds each.
    void Frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) {
            engine->Frame(dt);
        }
    }

    platform::CapturingLog* log = nullptr;
    std::unique_ptr<platform::Engine> engine;
};

// A table holding one scene, "Main", made by build.
inline platform::SceneTable OneScene(platform::SceneBuilder build = [](platform::Engine&) {}) {
    return {"Main", {{"Main", std::move(build)}}};
}

} // namespace rps_test
