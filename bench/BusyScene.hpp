/*
 * Builds a one-scene table whose builder fills an engine with fixed content, so that each run
 * draws the same picture. World objects (camera, mat, fighters) are placed by node position, while
 * the widgets are placed by rect. The builder captures nothing and makes all its objects through
 * the engine it is given, so the table can outlive this call.
 */
#pragma once

#include "platform/Animator.hpp"
#include "platform/Engine.hpp"

#include <memory>
#include <string>

// A result-screen-like scene: a camera, a mat, two posed fighters, a column of text and a row of
// buttons, with every kind of drawing the renderer does.
inline platform::SceneTable BusyScene() {
    platform::SceneTable table;
    // The same string as the builder's key below; the two must change together.
    table.firstScene = "Busy";
    table.builders["Busy"] = [](platform::Engine& engine) {
        platform::Object& camera = engine.CreateObject("Camera");
        camera.tag = "MainCamera";
        camera.node.position = {0, 1, -10};

        platform::Object& mat = engine.CreateObject("Mat");
        mat.node.position = {0, -1.5f, 0};
        auto& matSprite = mat.AddComponent<platform::SpriteRenderer>();
        matSprite.sprite = "button";
        matSprite.color = {0.55f, 0.3f, 0.2f, 1};
        matSprite.width = 12;
        matSprite.height = 1.2f;

        // One controller with a single state, shared by both fighters.
        auto controller = std::make_shared<platform::AnimatorController>();
        controller->states = {{"Idle", "hand_rock", "sway"}};
        for (int i = 0; i < 2; ++i) {
            platform::Object& fighter = engine.CreateObject(i == 0 ? "Left" : "Right");
            // The two fighters mirror each other about x = 0: -3 tilted by 10 degrees, and 3
            // tilted by -10.
            fighter.node.position = {i == 0 ? -3.0f : 3.0f, 0.5f, 0};
            fighter.node.SetEulerAngles({0, 0, i == 0 ? 10.0f : -10.0f});
            auto& body = fighter.AddComponent<platform::SpriteRenderer>();
            body.sprite = "fighter_body";
            body.color = i == 0 ? platform::Color{0.9f, 0.3f, 0.3f, 1}
                                : platform::Color{0.3f, 0.5f, 0.95f, 1};
            body.width = 2;
            body.height = 3.2f;
            body.order = 1;
            fighter.AddComponent<platform::Animator>().SetController(controller);
        }

        platform::Object& panel = engine.CreateObject("Panel");
        // Parent of the text lines and buttons, but not of the icon, which is created without a
        // parent.
        panel.AddComponent<platform::WidgetGroup>().alpha = 0.9f;
        for (int i = 0; i < 4; ++i) {
            platform::Object& line = engine.CreateObject("Line" + std::to_string(i), &panel);
            // Rows step by 56 with a height of 50, leaving gaps of 6: tops at 30, 86, 142 and 198.
            line.rect = platform::Rect{40, 30 + 56.0f * static_cast<float>(i), 520, 50};
            auto& text = line.AddComponent<platform::Text>();
            text.text = i == 0 ? "Round 2 of 3" : "Player " + std::to_string(i) + ": 1 win";
            text.fontSize = i == 0 ? 44 : 30;
            text.align = platform::TextAlign::Left;
        }
        const char* names[] = {"Rock", "Paper", "Scissors", "Back"};
        for (int i = 0; i < 4; ++i) {
            platform::Object& o = engine.CreateObject(names[i], &panel);
            // Columns step by 260 with a width of 220, so x runs 140, 400, 660, 920 and the last
            // button ends at 1140.
            o.rect = platform::Rect{140 + 260.0f * static_cast<float>(i), 600, 220, 80};
            o.AddComponent<platform::Button>();
            platform::Object& caption = engine.CreateObject("Caption", &o);
            caption.rect = o.rect;
            caption.AddComponent<platform::Text>().text = names[i];
        }
        platform::Object& icon = engine.CreateObject("Icon");
        icon.rect = platform::Rect{1100, 40, 120, 120};
        icon.AddComponent<platform::Image>().sprite = "hand_rock";
    };
    return table;
}
