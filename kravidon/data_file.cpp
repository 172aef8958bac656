#include "kravidon/data_file.h"

namespace gamepack::kravidon {

namespace {

const std::string kMark = "<*>";

// The lines of the file, read one at a time; the comma-delimited field reads part of
// a line and leaves the rest for the next read.
class LineReader {
  public:
    explicit LineReader(const std::vector<std::string>& lines) : lines_(lines) {}
    bool at_end() const { return next_ >= lines_.size() && !rest_; }
    bool line(std::string& out) {
        if (rest_) {
            out = *rest_;
            rest_.reset();
            return true;
        }
        if (next_ >= lines_.size()) return false;
        out = lines_[next_++];
        return true;
    }
    // Reads up to the first comma or the end of the line.
    bool field() {
        std::string text;
        if (!line(text)) return false;
        const size_t comma = text.find(',');
        if (comma != std::string::npos) rest_ = text.substr(comma + 1);
        return true;
    }

  private:
    const std::vector<std::string>& lines_;
    size_t next_ = 0;
    std::optional<std::string> rest_;
};

// A block of at most 25 lines ended by the mark; false when the file ends first.
bool block(LineReader& in, std::vector<std::string>& out) {
    out.clear();
    std::string text;
    while (static_cast<int>(out.size()) < kPageLines) {
        if (!in.line(text)) return false;
        if (text == kMark) return true;
        out.push_back(text);
    }
    return true;
}

}  // namespace

KravidonData read_kravidon_data(const std::vector<std::string>& lines) {
    KravidonData data;
    LineReader in(lines);
    std::string text;
    do {
        if (!in.line(text)) return data;
    } while (text != kMark);
    if (!block(in, data.title)) return data;
    if (!in.line(text)) return data;
    for (int i = 1; i <= 16; ++i) {
        if (!in.line(text)) return data;
        data.templates[i] = text.size() > 1 ? text.substr(1, 80) : std::string();
    }
    if (!in.line(text)) return data;
    for (int i = 21; i <= 36; ++i)
        if (!in.line(data.templates[i])) return data;
    for (int i = 40; i <= 51; ++i)
        if (!in.line(data.templates[i])) return data;
    if (!in.line(data.prompt1) || !in.line(data.prompt2)) return data;
    data.complete = true;

    if (!in.field()) return data;
    if (!block(in, data.option_page)) return data;
    data.option_page_read = true;
    std::vector<std::string> page;
    for (int p = 1; p <= kPages; ++p) {
        if (!block(in, page)) return data;
        data.pages.push_back(page);
    }
    return data;
}

}  // namespace gamepack::kravidon
