/*
 * Keeps the registry of callable entries by name and lists, as readable lines, what a composition
 * lacks. Entries are stored without their function type, so find_entry compares signatures before
 * the header's templates cast the pointer back. The check for gaps gathers declarations from the
 * required keys, the entries and the node types, and tests each with provides.
 */
#include "code/wxvtkpanel/nodes/program_services.h"

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

void ToolRegistry::remove(std::string_view name) {
  const auto it = entries_.find(name);
  if (it != entries_.end()) entries_.erase(it);
}

bool ToolRegistry::contains(std::string_view name) const { return entries_.find(name) != entries_.end(); }

std::vector<std::string> ToolRegistry::names() const {
  std::vector<std::string> out;
  out.reserve(entries_.size());
  for (const auto& [name, entry] : entries_) out.push_back(name);
  return out;
}

// Requiring a name again replaces the earlier declaration, its signature and use included.
void ToolRegistry::require(const ToolDeclaration& key) { required_.insert_or_assign(std::string(key.name), key); }

bool ToolRegistry::provides(const ToolDeclaration& key) const {
  return key.signature != nullptr && find_entry(key.name, *key.signature) != nullptr;
}

std::vector<ToolDeclaration> ToolRegistry::called() const {
  std::vector<ToolDeclaration> out;
  for (const auto& [name, key] : required_) out.push_back(key);
  for (const auto& [name, entry] : entries_) {
    for (const ToolDeclaration* key : entry.calls) out.push_back(*key);
  }
  return out;
}

std::vector<std::string> ToolRegistry::missing(const std::vector<ToolDeclaration>& also) const {
  // The set sorts the names and folds repeats: a missing tool that three entries call is reported
  // once.
  std::set<std::string> out;
  auto check = [&](const ToolDeclaration& key) {
    if (key.use.required && !provides(key)) out.emplace(key.name);
  };
  for (const ToolDeclaration& key : called()) check(key);
  for (const ToolDeclaration& key : also) check(key);
  return {out.begin(), out.end()};
}

const ToolRegistry::Entry* ToolRegistry::find_entry(std::string_view name, const std::type_info& signature) const {
  const auto it = entries_.find(name);
  // An entry of another signature counts as none: casting its untyped pointer to the asked
  // std::function type would be undefined behaviour.
  if (it == entries_.end() || *it->second.signature != signature) return nullptr;
  return &it->second;
}

void ToolRegistry::missing_entry_fault(std::string_view name) {
  // The length is passed along because a string_view need not end in a null character.
  std::fprintf(stderr, "Tormeda: no entry \"%.*s\" in the tool registry\n", static_cast<int>(name.size()),
               name.data());
  std::abort();
}

void SessionMemory::type_fault(std::string_view name) {
  std::fprintf(stderr, "Tormeda: the run's memory \"%.*s\" is asked for with another type\n",
               static_cast<int>(name.size()), name.data());
  std::abort();
}

std::vector<std::string> missing_services(const ProgramServices& services) {
  std::vector<std::string> out;
  if (services.dialogs == nullptr) out.emplace_back("no dialog service");
  if (!services.clock) out.emplace_back("no clock");
  if (!services.processor_count) out.emplace_back("no processor count source");
  for (int type : services.node_types.refused()) out.push_back("no node type " + std::to_string(type) + " in the table");
  for (std::string& name : services.tools.missing(services.node_types.calls())) out.push_back("no tool registered: " + name);
  return out;
}
