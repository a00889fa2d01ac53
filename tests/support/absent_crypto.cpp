// Built as "libcrypto.so.3" in a folder of its own: a library found under the crypto library's name
// that has none of the functions the cipher calls.
extern "C" int kavo_absent_crypto() { return 0; }
