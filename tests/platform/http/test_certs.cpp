// The certificate helper lives with the WebSocket tests; this executable builds its own copy.
#include "../net/test_certs.cpp"
