// What a TNC link that stays away costs the station: one main-loop look at the TNC port (the port
// read that finds it gone, the status check and the retry clock) while the TCP server behind it
// is down, against the same look at a port that is up and idle.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "../tests/support/test_station.h"
#include "platform/serial_ports.h"
#include "tnc/ports.h"

namespace {

// A loopback port number nobody listens on.
int freePort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return ntohs(address.sin_port);
}

void lookAtTheTnc(benchmark::State& state, bool serverUp) {
  int listener = -1;
  int port = freePort();
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  listener = socket(AF_INET, SOCK_STREAM, 0);
  bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
  listen(listener, 4);
  TestStation t;
  std::string error;
  t.st.ports.tncPortEnabled = true;
  t.st.ports.tnc = openTcpPort("127.0.0.1", std::to_string(port), error);
  t.st.ports.tncUp = true;
  int client = accept(listener, nullptr, nullptr);
  if (!serverUp) {
    close(client);
    close(listener);
    listener = client = -1;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(tncWaiting(t.st));
    watchPorts(t.st);
  }
  if (client >= 0) close(client);
  if (listener >= 0) close(listener);
}

void BM_TncLinkUpAndIdle(benchmark::State& state) { lookAtTheTnc(state, true); }
void BM_TncLinkDown(benchmark::State& state) { lookAtTheTnc(state, false); }
BENCHMARK(BM_TncLinkUpAndIdle);
BENCHMARK(BM_TncLinkDown);

}  // namespace
