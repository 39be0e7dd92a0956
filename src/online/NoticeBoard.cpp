#include "online/NoticeBoard.hpp"

#include "online/OnlineService.hpp"

namespace online {

namespace {

// The notice in lines of at most kLineLength characters, broken at spaces, so that a long one
// stays large enough to read instead of shrinking to one line.
constexpr std::size_t kLineLength = 34;

std::string Wrapped(const std::string& words) {
    std::string out;
    std::size_t lineStart = 0;
    std::size_t from = 0;
    while (from < words.size()) {
        std::size_t end = words.find(' ', from);
        if (end == std::string::npos) {
            end = words.size();
        }
        const std::size_t lineLength = out.size() - lineStart;
        if (lineLength > 0 && lineLength + 1 + (end - from) > kLineLength) {
            out += '\n';
            lineStart = out.size();
        } else if (lineLength > 0) {
            out += ' ';
        }
        out.append(words, from, end - from);
        from = end + 1;
    }
    return out;
}

} // namespace

void NoticeBoard::OnCreate() {
    Follow();
}

void NoticeBoard::OnFrame() {
    Follow();
}

void NoticeBoard::Follow() {
    const std::string& notice = OnlineService::Notice(engine());
    if (notice != shown_) {
        shown_ = notice;
        text->text = Wrapped(notice);
    }
    if (board->activeSelf() == notice.empty()) {
        board->SetActive(!notice.empty());
    }
}

} // namespace online
