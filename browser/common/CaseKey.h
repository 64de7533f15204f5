#pragma once

#include <string>
#include <string_view>

// The form in which the settings stores compare names: case folded and
// normalised, so "Inv", "INV" and "inv" are one name.
std::string CaseKey(std::string_view name);
