#include "online/NoticeBoard.hpp"

#include "online/OnlineService.hpp"

namespace online {

void NoticeBoard::OnCreate() {
    Follow();
}

void NoticeBoard::OnFrame() {
    Follow();
}

void NoticeBoard::Follow() {
    const std::string& notice = OnlineService::Notice(engine());
    if (text->text != notice) {
        text->text = notice;
    }
    if (board->activeSelf() == notice.empty()) {
        board->SetActive(!notice.empty());
    }
}

} // namespace online
