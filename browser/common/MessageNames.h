#pragma once

// Names of the user messages between the program and its web process
// extension, "Area.Verb". Parameters are given beside each name as a GVariant
// type string.
namespace MessageNames {

// Web process -> program, from window.external, in the order the scripts
// called. Strings are maybe-strings: null stays distinct from empty. The
// program answers each with a message without parameters once it has acted
// on it.
// "(msmsms)": user id, display name, avatar address.
inline constexpr const char* kLogin = "Bridge.Login";
// "()".
inline constexpr const char* kLogout = "Bridge.Logout";
// "(ms)": the game's address.
inline constexpr const char* kOpenGame = "Bridge.OpenGame";

// Web process -> program, unanswered: the page's handlers of one press or
// release of the person using it have run. "()".
inline constexpr const char* kGestureHandled = "Page.GestureHandled";
// Web process -> program, unanswered: the gesture went to a frame that may
// open nothing. "()".
inline constexpr const char* kGestureRefused = "Page.GestureRefused";

}  // namespace MessageNames

// What the program hands the extension when a web process starts: "(assss)",
// the trusted origins, the profile store's file, private.ini's path and the
// socket on which the program carries out store calls for the page (empty
// where it takes none).
namespace ExtensionData {
inline constexpr const char* kFormat = "(assss)";
}
