#include "platform/Audio.hpp"

#include "platform/Engine.hpp"

namespace platform {

AudioMixer::AudioMixer(std::string name, const std::vector<std::string>& exposed)
    : name_(std::move(name)) {
    for (const auto& parameter : exposed) {
        parameters_[parameter] = 0;
    }
}

bool AudioMixer::SetFloat(const std::string& parameter, float value) {
    auto it = parameters_.find(parameter);
    if (it == parameters_.end()) {
        return false;
    }
    it->second = value;
    return true;
}

bool AudioMixer::GetFloat(const std::string& parameter, float& value) const {
    auto it = parameters_.find(parameter);
    if (it == parameters_.end()) {
        return false;
    }
    value = it->second;
    return true;
}

void AudioSource::Play() {
    engine().audio().Play(*this);
}

void AudioSource::Stop() {
    engine().audio().Stop(*this);
}

void AudioSource::OnEnable() {
    // A duplicate music object is destroyed in the frame it appears; it must not start a
    // second copy of the music meanwhile.
    if (playOnCreate && !object().pendingDestroy()) {
        Play();
    }
}

} // namespace platform
