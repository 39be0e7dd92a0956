#pragma once

#include "platform/Engine.hpp"
#include "platform/Ref.hpp"
#include "platform/Widgets.hpp"

#include <string>

namespace online {

// The menu's word on how the last online match ended (OnlineService::Notice): its board shows,
// with the line, while there is one, also when it comes while the menu is up (a joiner that
// found nobody at the address).
class NoticeBoard : public platform::Component {
public:
    // Shown while there is a notice; not this component's own object, which keeps watching.
    platform::Ref<platform::Object> board;
    platform::Ref<platform::Text> text;

protected:
    void OnCreate() override;
    void OnFrame() override;

private:
    void Follow();

    std::string shown_;
};

} // namespace online
