/*
 * Loads a map of floats from JSON once, at construction, and writes it back whole on request. An
 * error from ParsePreferences becomes one log line and leaves the map empty. Save compares the
 * text from WritePreferences with known_ before handing it to Files, while changes_ and savedAt_
 * tell SaveChanges whether a save is due.
 */
#include "platform/Preferences.hpp"

#include "platform/Error.hpp"
#include "platform/Files.hpp"
#include "platform/Log.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace platform {

std::map<std::string, float> ParsePreferences(std::string_view text, const std::string& path) {
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        throw Error(path + ": not a preferences file: byte " + std::to_string(e.byte) +
                    ": malformed JSON");
    } catch (const nlohmann::json::exception& e) {
        // Well-formed but unrepresentable, such as a number beyond double range (1e400).
        const std::string_view why = e.what();
        // The library puts a bracketed tag before its message: "[json.exception.out_of_range.406]
        // number overflow" is cut to "number overflow".
        const auto tag = why.find("] ");
        throw Error(path + ": not a preferences file: " +
                    std::string(tag == std::string_view::npos ? why : why.substr(tag + 2)));
    }
    if (!doc.is_object()) {
        throw Error(path + ": not a preferences file: expected an object of keys");
    }
    std::map<std::string, float> values;
    for (const auto& [key, value] : doc.items()) {
        if (value.is_number()) {
            values[key] = value.get<float>();
        } else if (value == "NaN") {
            values[key] = std::numeric_limits<float>::quiet_NaN();
        } else if (value == "Infinity") {
            values[key] = std::numeric_limits<float>::infinity();
        } else if (value == "-Infinity") {
            values[key] = -std::numeric_limits<float>::infinity();
        } else {
            throw Error(path + ": preference \"" + key + "\" is not a number");
        }
    }
    return values;
}

// Keys come out sorted, so equal maps give equal text, which the comparison in Save relies on.
std::string WritePreferences(const std::map<std::string, float>& values) {
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, value] : values) {
        // JSON has no spelling for these; the reader takes the strings back.
        if (std::isnan(value)) {
            doc[key] = "NaN";
        } else if (std::isinf(value)) {
            doc[key] = value > 0 ? "Infinity" : "-Infinity";
        } else {
            // Widened to double, so 0.1f is written as 0.10000000149011612 and reads back as the
            // same float.
            doc[key] = value;
        }
    }
    return doc.dump(2) + "\n";
}

Preferences::Preferences(Files& files, Log& log, std::string path)
    : files_(files), log_(log), path_(std::move(path)) {
    if (path_.empty() || !files_.Exists(path_)) {
        return;
    }
    try {
        const auto bytes = files_.ReadAll(path_, kMaxFileBytes);
        std::string text(bytes.begin(), bytes.end());
        values_ = ParsePreferences(text, path_);
        // Set after parsing has succeeded: a damaged file leaves known_ empty, so the first Save
        // cannot mistake it for current.
        known_ = std::move(text);
    } catch (const Error& e) {
        std::string line = std::string("warning: ") + e.what() + "; starting from default settings";
        try {
            line += ", the damaged file is kept as " + files_.KeepAside(path_);
        } catch (const Error& aside) {
            line += std::string(" (") + aside.what() + ")";
            damaged_ = true;
        }
        log_.Line(line);
    }
}

float Preferences::GetFloat(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? 0.0f : it->second;
}

void Preferences::SetFloat(const std::string& key, float value) {
    values_[key] = value;
    // Counts calls, not differences: setting the same value again still moves it, and Save then
    // finds the text unchanged.
    ++changes_;
}

void Preferences::Save() {
    if (path_.empty()) {
        return;
    }
    // If moving the file aside throws again, the exception leaves with damaged_ still true and
    // nothing written.
    if (damaged_ && files_.Exists(path_)) {
        const std::string aside = files_.KeepAside(path_);
        log_.Line("warning: " + path_ + " could not be read; it is kept as " + aside);
    }
    damaged_ = false;
    std::string text = WritePreferences(values_);
    // A write that failed behind the save that asked for it left the file as it was before.
    if (known_ && files_.LastReplacementFailed(path_)) {
        // Otherwise the comparison below could match the text whose write failed, and skip the
        // retry.
        known_.reset();
    }
    // Rewriting the same bytes would only cost an fsync or three at every exit. The existence
    // check still sees a file removed by hand, and costs no wait.
    if (known_ == text && files_.Exists(path_)) {
        savedAt_ = changes_;
        return;
    }
    // When this throws, known_ and savedAt_ keep their old values, so unsaved changes still count
    // as unsaved.
    files_.ReplaceAtomically(
        path_, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    known_ = std::move(text);
    savedAt_ = changes_;
}

void Preferences::SaveChanges() {
    // The counters match once a save has been handed over, so a write that fails later has to be
    // asked about separately.
    if (path_.empty() || (changes_ == savedAt_ && !files_.LastReplacementFailed(path_))) {
        return;
    }
    Save();
}

} // namespace platform
