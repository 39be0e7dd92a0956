#include "online/RouterStatus.hpp"

#include "online/LocalAddresses.hpp"
#include "online/OnlineService.hpp"
#include "platform/Engine.hpp"

namespace online {

void RouterStatus::OnFrame() {
    if (!RouterText) {
        return;
    }
    const OnlineService* service = engine().Service<OnlineService>().get();
    const PortMapping* mapping = service != nullptr ? service->portMapping() : nullptr;
    if (mapping == nullptr) {
        shownFor_ = nullptr;
        RouterText->text.clear();
        return;
    }
    const RouterAnswer answer = mapping->answer();
    // The addresses are looked up again only when the answer changes, not on every frame.
    if (shownFor_ != mapping || shown_ != answer.state) {
        shownFor_ = mapping;
        shown_ = answer.state;
        RouterText->text = RouterLine(answer, mapping->port(), LocalAddresses());
    }
}

} // namespace online
