/*
 * Keeps a local copy of the default sink and refreshes it by queries. When the context is ready it
 * subscribes to events and asks for the server's default sink name; that name leads to a sink
 * query, whose answer fills m_sink and calls m_changed. Commands change m_sink first and then go
 * to the server, and m_commands tells which query answers are older than a command. m_failed makes
 * sure that m_lost is called once at most.
 */
#include "PulseSink.h"

#include <glib.h>

#include <algorithm>

CPulseSink::CPulseSink(std::string server, std::function<void()> changed, std::function<void(int error)> lost)
    : m_server(std::move(server)), m_changed(std::move(changed)), m_lost(std::move(lost)) {}

CPulseSink::~CPulseSink() {
  if (m_context) {
    // Disconnecting reports the end through the state callback; the owner
    // is done with this connection already.
    pa_context_set_state_callback(m_context, nullptr, nullptr);
    pa_context_set_subscribe_callback(m_context, nullptr, nullptr);
    pa_context_disconnect(m_context);
    pa_context_unref(m_context);
  }
  // Freed after the context, which runs on this loop's API.
  if (m_loop) pa_glib_mainloop_free(m_loop);
}

void CPulseSink::Connect() {
  m_loop = pa_glib_mainloop_new(nullptr);
  m_context = pa_context_new(pa_glib_mainloop_get_api(m_loop), g_get_application_name());
  if (!m_context) {
    m_failed = true;
    m_lost(PA_ERR_INTERNAL);
    return;
  }
  pa_context_set_state_callback(
      m_context, [](pa_context*, void* self) { static_cast<CPulseSink*>(self)->OnStateChanged(); }, this);
  pa_context_set_subscribe_callback(
      m_context,
      [](pa_context*, pa_subscription_event_type_t type, uint32_t index, void* self) {
        static_cast<CPulseSink*>(self)->OnEvent(type, index);
      },
      this);
  // Starting a server on demand would wait for it here: never.
  const char* server = m_server.empty() ? nullptr : m_server.c_str();
  // A failing connect may already have reported through OnStateChanged; m_failed then keeps it
  // from being reported twice.
  if (pa_context_connect(m_context, server, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 && !m_failed) {
    m_failed = true;
    m_lost(pa_context_errno(m_context));
  }
}

std::optional<CPulseSink::CState> CPulseSink::State() const {
  if (!m_sink) return std::nullopt;
  // PA_VOLUME_NORM is 65536, so a loudest channel of 32768 gives 0.5.
  return CState{m_sink->muted, double(pa_cvolume_max(&m_sink->volume)) / PA_VOLUME_NORM};
}

void CPulseSink::SetMuted(bool muted) {
  if (!m_sink || pa_context_get_state(m_context) != PA_CONTEXT_READY) return;
  m_sink->muted = muted;
  // Makes the answers to queries already in flight stale, so they cannot undo the value just set.
  ++m_commands;
  Send(pa_context_set_sink_mute_by_index(m_context, m_sink->index, muted, nullptr, nullptr));
}

void CPulseSink::SetLevel(double level) {
  if (!m_sink || pa_context_get_state(m_context) != PA_CONTEXT_READY) return;
  // The 0.5 rounds to the nearest step: level 0.5 gives 32768.5, cut to 32768. A negative level
  // becomes 0.
  const auto target = static_cast<pa_volume_t>(std::clamp(level * PA_VOLUME_NORM + 0.5, 0.0, double(PA_VOLUME_MAX)));
  // The loudest channel gets target and the others keep their ratio to it: 40000 and 20000 scaled
  // to 20000 become 20000 and 10000.
  pa_cvolume_scale(&m_sink->volume, target);
  ++m_commands;
  Send(pa_context_set_sink_volume_by_index(m_context, m_sink->index, &m_sink->volume, nullptr, nullptr));
}

void CPulseSink::OnStateChanged() {
  switch (pa_context_get_state(m_context)) {
    case PA_CONTEXT_READY:
      // Subscribing comes before the first query, so a change between the two still brings an
      // event.
      Send(pa_context_subscribe(
          m_context, pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SERVER), nullptr, nullptr));
      QueryServer();
      return;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
      if (m_failed) return;
      m_failed = true;
      m_lost(pa_context_errno(m_context));
      return;
    default:
      return;
  }
}

void CPulseSink::OnEvent(pa_subscription_event_type_t type, uint32_t index) {
  switch (type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK) {
    case PA_SUBSCRIPTION_EVENT_SERVER:
      // Also a change of the default sink.
      QueryServer();
      return;
    case PA_SUBSCRIPTION_EVENT_SINK:
      // The default sink changed, or a sink came that may be the one the
      // server names as default.
      if (!m_defaultName.empty() && (!m_sink || m_sink->index == index)) QuerySink();
      return;
    default:
      return;
  }
}

void CPulseSink::QueryServer() {
  Send(pa_context_get_server_info(
      m_context,
      [](pa_context*, const pa_server_info* info, void* self) { static_cast<CPulseSink*>(self)->OnServerInfo(info); },
      this));
}

void CPulseSink::OnServerInfo(const pa_server_info* info) {
  const std::string name = info && info->default_sink_name ? info->default_sink_name : "";
  if (name.empty()) {
    m_defaultName.clear();
    m_sink.reset();
    m_changed();
    return;
  }
  // Changes to the sink itself arrive as sink events, so an unchanged name needs no new query.
  if (name == m_defaultName) return;
  m_defaultName = name;
  QuerySink();
}

void CPulseSink::QuerySink() {
  pa_operation* operation = pa_context_get_sink_info_by_name(
      m_context, m_defaultName.c_str(),
      [](pa_context*, const pa_sink_info* info, int eol, void* self) {
        static_cast<CPulseSink*>(self)->OnSinkInfo(info, eol);
      },
      this);
  if (!operation) return;
  // Queued only when a query was really sent, as each answer takes one entry off the front.
  m_sinkQueries.push_back(CSinkQuery{m_defaultName, m_commands});
  pa_operation_unref(operation);
}

void CPulseSink::OnSinkInfo(const pa_sink_info* info, int eol) {
  if (m_sinkQueries.empty()) return;
  // A reference into the queue, no longer valid after pop_front; both flags are therefore worked
  // out first.
  const CSinkQuery& query = m_sinkQueries.front();
  // Answers about a sink that is no longer the default are passed over: the
  // query for the new default is on its way.
  const bool current = query.name == m_defaultName;
  const bool stale = query.commands != m_commands;
  // The sink's data comes with eol 0, then a closing call with eol above 0; an error comes as a
  // negative eol. Only the closing call or the error ends the query.
  if (eol == 0) {
    if (info && current && !stale) m_sink = CSink{info->name, info->index, info->volume, info->mute != 0};
    return;
  }
  m_sinkQueries.pop_front();
  if (!current) return;
  // For example, a query sent at m_commands 3 is asked again if a command has since made it 4.
  if (stale) {
    QuerySink();
    return;
  }
  // The default sink is named but gone: the server's event naming the
  // next one follows.
  if (eol < 0) m_sink.reset();
  m_changed();
}

void CPulseSink::Send(pa_operation* operation) {
  // Gives up only this reference; the operation itself still runs.
  if (operation) pa_operation_unref(operation);
}
