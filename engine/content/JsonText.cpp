#include "engine/content/JsonText.h"

#include <cstdint>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/content/JsonPointer.h"

namespace engine {

namespace {

using Json = nlohmann::json;

// The library's own document builder, with the path to the value being read kept beside it, so
// that a number out of range is reported where it stands.
class TrackingBuilder : public nlohmann::json_sax<Json> {
public:
    explicit TrackingBuilder(Json& out) : _dom(out, false) {}

    bool null() override { return Value() && _dom.null(); }
    bool boolean(bool v) override { return Value() && _dom.boolean(v); }
    bool number_integer(number_integer_t v) override { return Value() && _dom.number_integer(v); }
    bool number_unsigned(number_unsigned_t v) override { return Value() && _dom.number_unsigned(v); }
    bool number_float(number_float_t v, const string_t& s) override { return Value() && _dom.number_float(v, s); }
    bool string(string_t& v) override { return Value() && _dom.string(v); }
    bool binary(binary_t& v) override { return Value() && _dom.binary(v); }
    bool start_object(std::size_t n) override {
        if (!Value()) return false;
        _path.push_back({false, -1, {}});
        return _dom.start_object(n);
    }
    bool key(string_t& k) override {
        _path.back().key = k;
        return _dom.key(k);
    }
    bool end_object() override {
        _path.pop_back();
        return _dom.end_object();
    }
    bool start_array(std::size_t n) override {
        if (!Value()) return false;
        _path.push_back({true, -1, {}});
        return _dom.start_array(n);
    }
    bool end_array() override {
        _path.pop_back();
        return _dom.end_array();
    }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) override {
        _failed = true;
        _position = position;
        _what = e.what();
        // A number out of range is a value the reader could not take: it stands where the next
        // value would. A syntax error has no value to point at.
        _outOfRange = e.id == 406;
        if (_outOfRange) Value();
        return false;
    }

    bool failed() const { return _failed; }
    std::string Problem() const {
        std::string what = _what;
        const std::size_t bracket = what.find("] ");
        if (what.rfind("[json.exception", 0) == 0 && bracket != std::string::npos) what = what.substr(bracket + 2);
        return fmt::format("invalid JSON: {} (byte {})", what, _position);
    }
    std::string Pointer() const {
        if (!_outOfRange) return {};
        std::string out;
        for (const Frame& f : _path) {
            if (f.array) {
                if (f.index >= 0) out += "/" + std::to_string(f.index);
            } else {
                out += "/" + JsonPointer::Escape(f.key);
            }
        }
        return out;
    }

private:
    struct Frame {
        bool array;
        int64_t index;
        std::string key;
    };

    bool Value() {
        if (!_path.empty() && _path.back().array) ++_path.back().index;
        return true;
    }

    nlohmann::detail::json_sax_dom_parser<Json> _dom;
    std::vector<Frame> _path;
    bool _failed = false;
    bool _outOfRange = false;
    std::size_t _position = 0;
    std::string _what;
};

}  // namespace

bool JsonText::Parse(std::string_view text, nlohmann::json& out, std::string& pointer, std::string& problem) {
    Json document;
    TrackingBuilder builder(document);
    bool ok = false;
    try {
        ok = Json::sax_parse(text, &builder) && !builder.failed();
    } catch (const Json::exception& e) {
        // The builder refuses exceptions; anything else the library raises is reported the same way.
        pointer.clear();
        problem = std::string("invalid JSON: ") + e.what();
        return false;
    }
    if (!ok) {
        pointer = builder.Pointer();
        problem = builder.Problem();
        return false;
    }
    out = std::move(document);
    return true;
}

}  // namespace engine
