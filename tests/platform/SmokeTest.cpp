/*
 * Builds a one-object scene, starts the engine and runs two frames, checking that the start-up
 * hooks come once and before the repeated frame hook.
 */
#include "platform/Engine.hpp"

#include <gtest/gtest.h>

namespace {

using namespace platform;

struct Counter : Component {
    // Assigned after AddComponent returns, so the test relies on OnCreate running later than that;
    // an earlier call would go through null.
    std::vector<std::string>* log = nullptr;
    void OnCreate() override { log->push_back("create"); }
    void OnEnable() override { log->push_back("enable"); }
    void OnFirstFrame() override { log->push_back("first"); }
    void OnFrame() override { log->push_back("frame"); }
    void OnDisable() override { log->push_back("disable"); }
};

TEST(EngineSmoke, HooksRunInOrder) {
    std::vector<std::string> log;
    SceneTable table{
        "A", {{"A", [&](Engine& e) { e.CreateObject("o").AddComponent<Counter>().log = &log; }}}};
    Engine engine(table);
    engine.Start();
    engine.Frame(0.1f);
    engine.Frame(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"create", "enable", "first", "frame", "frame"}));
}

} // namespace
