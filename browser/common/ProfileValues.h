#pragma once

#include <cstdint>
#include <string>

// Named integer and string values in sections, as the script bridge reads
// and writes them: the profile store itself, or a page's way to it.
class IProfileValues {
 public:
  virtual ~IProfileValues() = default;
  // Store the value; false when it was not stored, with the reason in
  // *reason when one is asked for.
  virtual bool WriteInt(const std::string& section, const std::string& name, int32_t value,
                        std::string* reason = nullptr) = 0;
  virtual bool WriteString(const std::string& section, const std::string& name, const std::string& value,
                           std::string* reason = nullptr) = 0;
  // The stored integer; def when the name is missing or holds a string.
  virtual int32_t GetInt(const std::string& section, const std::string& name, int32_t def) = 0;
  // The stored string; def when the name is missing or holds an integer.
  virtual std::string GetString(const std::string& section, const std::string& name, const std::string& def) = 0;
};
