#include "render/SvgSize.hpp"

#include <charconv>
#include <cstddef>
#include <system_error>

namespace app {
namespace {

// The value of attribute `name` in an element's text, or empty.
std::string_view Attribute(std::string_view element, std::string_view name) {
    for (std::size_t at = element.find(name); at != std::string_view::npos;
         at = element.find(name, at + 1)) {
        // A whole attribute name: not the tail of another one (stroke-width for width).
        const char before = at == 0 ? ' ' : element[at - 1];
        if (before != ' ' && before != '\n' && before != '\t' && before != '\r') {
            continue;
        }
        std::size_t p = at + name.size();
        while (p < element.size() && element[p] == ' ') {
            ++p;
        }
        if (p >= element.size() || element[p] != '=') {
            continue;
        }
        ++p;
        while (p < element.size() && element[p] == ' ') {
            ++p;
        }
        if (p >= element.size() || (element[p] != '"' && element[p] != '\'')) {
            continue;
        }
        const char quote = element[p];
        const std::size_t end = element.find(quote, p + 1);
        if (end == std::string_view::npos) {
            return {};
        }
        return element.substr(p + 1, end - p - 1);
    }
    return {};
}

// A length in pixels: a number, optionally followed by "px"; false for anything else (percent,
// other units), which the caller then takes from the viewBox.
bool Pixels(std::string_view text, float& value) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    const std::string_view unit(ptr, static_cast<std::size_t>(end - ptr));
    return ec == std::errc() && (unit.empty() || unit == "px") && value > 0;
}

} // namespace

bool SvgDeclaredSize(std::string_view svg, float& width, float& height) {
    const std::size_t open = svg.find("<svg");
    if (open == std::string_view::npos) {
        return false;
    }
    const std::size_t close = svg.find('>', open);
    if (close == std::string_view::npos) {
        return false;
    }
    const std::string_view element = svg.substr(open + 4, close - open - 4);
    if (Pixels(Attribute(element, "width"), width) &&
        Pixels(Attribute(element, "height"), height)) {
        return true;
    }
    // As the rasteriser does without a usable width and height: the viewBox's own size.
    std::string_view box = Attribute(element, "viewBox");
    float numbers[4] = {};
    for (float& number : numbers) {
        while (!box.empty() && (box.front() == ' ' || box.front() == ',')) {
            box.remove_prefix(1);
        }
        const auto [ptr, ec] = std::from_chars(box.data(), box.data() + box.size(), number);
        if (ec != std::errc()) {
            return false;
        }
        box.remove_prefix(static_cast<std::size_t>(ptr - box.data()));
    }
    if (!(numbers[2] > 0 && numbers[3] > 0)) {
        return false;
    }
    width = numbers[2];
    height = numbers[3];
    return true;
}

} // namespace app
