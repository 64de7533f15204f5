#pragma once

// Names of the user messages between the program and its web process
// extension, "Area.Verb". Parameters are given beside each name as a GVariant
// type string.
namespace MessageNames {

// Web process -> program: a document finished loading in some frame of the
// page. Parameter "(s)": the document's title.
inline constexpr const char* kDocumentCompleted = "Page.DocumentCompleted";

}  // namespace MessageNames

// What the program hands the extension when a web process starts: "(as)",
// the trusted origins.
namespace ExtensionData {
inline constexpr const char* kFormat = "(as)";
}
