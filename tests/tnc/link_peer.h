#pragma once
// The far end of a network link for tests: a loopback listener the station connects to, and the
// connection it accepts, with helpers to read what the station sent and to send it bytes.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>

struct LinkPeer {
  int listener = -1;
  int client = -1;
  int port = 0;

  // Listens on `wanted` (0: any free port).
  explicit LinkPeer(int wanted = 0) { listen(wanted); }
  ~LinkPeer() { stop(); }
  LinkPeer(const LinkPeer&) = delete;
  LinkPeer& operator=(const LinkPeer&) = delete;

  bool listen(int wanted) {
    listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int on = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(wanted));
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener, 4) != 0) {
      close(listener);
      listener = -1;
      return false;
    }
    socklen_t length = sizeof address;
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return true;
  }
  // Ends the connection and stops listening: the station finds the server gone.
  void stop() {
    if (client >= 0) close(client);
    if (listener >= 0) close(listener);
    client = listener = -1;
  }
  // Takes the station's connection, waiting up to a second (real time) for it.
  bool accept() {
    pollfd p{listener, POLLIN, 0};
    if (poll(&p, 1, 1000) <= 0) return false;
    client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    return client >= 0;
  }
  void send(const std::string& bytes) const { ::send(client, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
  // What arrives within `ms` real milliseconds of quiet.
  std::string receive(int ms = 200) const {
    std::string got;
    char buffer[4096];
    for (;;) {
      pollfd p{client, POLLIN, 0};
      if (poll(&p, 1, ms) <= 0) return got;
      ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
      if (n <= 0) return got;
      got.append(buffer, static_cast<size_t>(n));
    }
  }
  std::string binding(const std::string& kind) const { return kind + ":127.0.0.1:" + std::to_string(port); }
};
