// Reader for the INI dialect of config.ini: sections, DEFAULT, continuation lines and
// percent expansion of the values that are taken.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace lastschrift {

// One parsed INI file: raw (unexpanded) values by section and lower-cased key.
class IniFile {
 public:
  // Parses the whole file `text`; `file_name` names it in messages. Ends the run on a
  // malformed file (invalid UTF-8, a line that is no comment, section or key line, a
  // line before the first section, a repeated section or key).
  static IniFile parse(std::string_view text, std::string_view file_name);

  // True when a section of exactly this name exists (DEFAULT does not count as one).
  bool has_section(std::string_view section) const;

  // The value of `key` (any case) in `section`, else in DEFAULT, with "%%" and
  // "%(key)s" expanded against the same section; nullopt when the key is absent.
  // Ends the run when the expansion is malformed (stray "%", unknown key, a cycle).
  std::optional<std::string> get(std::string_view section, std::string_view key) const;

 private:
  using Section = std::map<std::string, std::string, std::less<>>;
  std::string file_name_;
  std::map<std::string, Section, std::less<>> sections_;
  Section defaults_;
};

}  // namespace lastschrift
