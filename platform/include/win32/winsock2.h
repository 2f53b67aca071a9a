// Network addresses. Their records, and the numbers of their families, are the system's own.
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>
#include <windows.h>

struct SOCKET_ADDRESS {
  sockaddr* lpSockaddr;
  int iSockaddrLength;
};
