#pragma once

#include <stdexcept>
#include <string>

namespace engine {

// A failed SQLite call: what() names the database and the statement; Reason() is SQLite's own text.
class SqliteError : public std::runtime_error {
public:
    SqliteError(int code, std::string reason, const std::string& context);

    // The extended result code.
    int Code() const { return _code; }
    const std::string& Reason() const { return _reason; }
    // The file is damaged or is not a database at all.
    bool IsCorrupt() const;

private:
    int _code;
    std::string _reason;
};

}  // namespace engine
