#pragma once

#include <stdexcept>
#include <string>

namespace okey::ui {

// A layout file that cannot be built. what() reads "file:line:column: problem", the form editors
// and terminals turn into a link to the offending line.
class LayoutError : public std::runtime_error {
  public:
    LayoutError(std::string file, int line, int column, std::string problem);

    const std::string& file() const { return m_file; }
    int line() const { return m_line; }  // 1-based; 0 when the problem has no place in the file
    int column() const { return m_column; }
    const std::string& problem() const { return m_problem; }

  private:
    std::string m_file;
    int m_line;
    int m_column;
    std::string m_problem;
};

}  // namespace okey::ui
