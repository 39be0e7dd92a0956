#include "content/Build.hpp"

namespace content {

platform::Text& MakeText(platform::Engine& engine, const std::string& name, platform::Rect rect,
                         const std::string& text, float fontSize, platform::Color color,
                         platform::Object* parent) {
    auto& object = engine.CreateObject(name, parent);
    object.rect = rect;
    auto& widget = object.AddComponent<platform::Text>();
    widget.text = text;
    widget.fontSize = fontSize;
    widget.color = color;
    return widget;
}

platform::Image& MakeImage(platform::Engine& engine, const std::string& name, platform::Rect rect,
                           const platform::Sprite& sprite, platform::Object* parent) {
    auto& object = engine.CreateObject(name, parent);
    object.rect = rect;
    auto& image = object.AddComponent<platform::Image>();
    image.sprite = sprite;
    return image;
}

platform::Button& MakeButton(platform::Engine& engine, const std::string& name,
                             platform::Rect rect, const std::string& caption,
                             const std::string& command,
                             std::function<void(const std::string&)> onClick,
                             const std::string& argument, platform::Object* parent) {
    auto& object = engine.CreateObject(name, parent);
    object.rect = rect;
    auto& button = object.AddComponent<platform::Button>();
    button.command = command;
    button.onClick = std::move(onClick);
    button.argument = argument;
    MakeText(engine, name + "Text", rect, caption, rect.h * 0.45f, kWhite, &object);
    return button;
}

platform::Text& CaptionOf(platform::Button& button) {
    return *button.object().children().front()->GetComponent<platform::Text>();
}

} // namespace content
