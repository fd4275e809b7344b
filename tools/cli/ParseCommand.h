#pragma once

#include <QStringList>

#include <iosfwd>
#include <string>

namespace quorvel::cli {

// parse KIND [--server-url URL] [--server-id ID]: reads JSON from `input` and prints each parsed
// record's stored form on one line. Returns the exit code.
int runParse(const QStringList& arguments, const std::string& input, std::ostream& out, std::ostream& err);

}  // namespace quorvel::cli
