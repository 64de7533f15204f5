/*
 * Checks how a load error becomes the sentence a user reads, and which errors count as no failure
 * at all. Each case pairs an error domain with a code from GIO or WebKitGTK. The one test body
 * builds a GError from the pair, asks whether it is a failure and, if so, compares the reason.
 */
#include <gtest/gtest.h>
#include <gio/gio.h>
#include <webkit2/webkit2.h>

#include <ostream>

#include "LoadFailure.h"

namespace {

struct ReasonCase {
  const char* name;
  // Codes are numbered anew in each domain, so a code has a meaning only together with its domain.
  GQuark domain;
  int code;
  bool failure;
  const char* reason;
  friend void PrintTo(const ReasonCase& c, std::ostream* os) { *os << c.name; }
};

class LoadFailureReasonTest : public testing::TestWithParam<ReasonCase> {};

TEST_P(LoadFailureReasonTest, NamesTheReasonInChinese) {
  const ReasonCase& c = GetParam();
  // The message is the same English text for all cases, so the expected Chinese reasons can come
  // from domain and code alone.
  GError* error = g_error_new_literal(c.domain, c.code, "the engine's words");
  EXPECT_EQ(LoadFailure::IsFailure(error), c.failure);
  // The empty reason of the two cases that are no failures is a filler and is not compared.
  if (c.failure) {
    EXPECT_EQ(LoadFailure::Reason(error), c.reason);
  }
  g_error_free(error);
}

// Several codes may share a sentence: both resolver errors give 找不到服务器。, and the transport error
// gets the general one.
INSTANTIATE_TEST_SUITE_P(
    Errors, LoadFailureReasonTest,
    testing::Values(
        ReasonCase{"Refused", G_IO_ERROR, G_IO_ERROR_CONNECTION_REFUSED, true, "服务器拒绝了连接。"},
        ReasonCase{"TimedOut", G_IO_ERROR, G_IO_ERROR_TIMED_OUT, true, "服务器长时间没有响应。"},
        ReasonCase{"NoSuchHost", G_RESOLVER_ERROR, G_RESOLVER_ERROR_NOT_FOUND, true, "找不到服务器。"},
        ReasonCase{"NameServerDown", G_RESOLVER_ERROR, G_RESOLVER_ERROR_TEMPORARY_FAILURE, true, "找不到服务器。"},
        ReasonCase{"NetworkDown", G_IO_ERROR, G_IO_ERROR_NETWORK_UNREACHABLE, true, "无法连接到服务器。"},
        ReasonCase{"BadCertificate", G_TLS_ERROR, G_TLS_ERROR_BAD_CERTIFICATE, true, "无法建立安全连接。"},
        ReasonCase{"BrokenHandshake", G_TLS_ERROR, G_TLS_ERROR_MISC, true, "无法建立安全连接。"},
        ReasonCase{"CannotShowAddress", WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_CANNOT_SHOW_URI, true,
                   "不支持这种地址。"},
        ReasonCase{"UnknownProtocol", WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_UNKNOWN_PROTOCOL, true,
                   "不支持这种地址。"},
        ReasonCase{"CannotShowContent", WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_CANNOT_SHOW_MIME_TYPE, true,
                   "无法显示这种内容。"},
        ReasonCase{"Other", WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_TRANSPORT, true, "网络出错，页面没有载入。"},
        // A stopped or replaced load, and one that became a download, are
        // no failures.
        ReasonCase{"Stopped", WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED, false, ""},
        ReasonCase{"BecameADownload", WEBKIT_POLICY_ERROR,
                   WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE, false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
