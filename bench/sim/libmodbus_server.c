/* libmodbus's own TCP server, the yardstick of sim_bench: a select loop over
 * its clients, as libmodbus's examples serve several. It holds 125 input
 * registers at address 0, their values given on the command line, listens
 * on 127.0.0.1 on a free port, prints that port as a line and serves until
 * it is ended by a signal.
 *
 *   libmodbus_server V0 V1 ... V124
 */
#include <modbus.h>

#include <arpa/inet.h>
#include <errno.h>
#include <netinet/in.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

enum { kAddress = 0, kCount = 125 };

static int parseValue(const char *text, uint16_t *value)
{
    char *end = NULL;
    errno = 0;
    const long v = strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || v < 0 || v > 65535)
        return 0;
    *value = (uint16_t)v;
    return 1;
}

int main(int argc, char **argv)
{
    if (argc != kCount + 1) {
        fprintf(stderr, "usage: %s V0 ... V%d (the %d input register values)\n", argv[0], kCount - 1, kCount);
        return 2;
    }
    signal(SIGPIPE, SIG_IGN); /* a client gone mid-answer is not the server's end */
    modbus_t *ctx = modbus_new_tcp("127.0.0.1", 0);
    modbus_mapping_t *map = modbus_mapping_new_start_address(0, 0, 0, 0, 0, 0, kAddress, kCount);
    if (!ctx || !map) {
        fprintf(stderr, "out of memory\n");
        return 1;
    }
    for (int i = 0; i < kCount; ++i) {
        if (!parseValue(argv[i + 1], &map->tab_input_registers[i])) {
            fprintf(stderr, "not a register value: %s\n", argv[i + 1]);
            return 2;
        }
    }
    const int server = modbus_tcp_listen(ctx, 16);
    if (server < 0) {
        fprintf(stderr, "cannot listen: %s\n", modbus_strerror(errno));
        return 1;
    }
    struct sockaddr_in address;
    memset(&address, 0, sizeof address);
    socklen_t length = sizeof address;
    if (getsockname(server, (struct sockaddr *)&address, &length) != 0) {
        fprintf(stderr, "no listening port\n");
        return 1;
    }
    printf("%d\n", ntohs(address.sin_port));
    fflush(stdout);

    fd_set all;
    FD_ZERO(&all);
    FD_SET(server, &all);
    int top = server;
    uint8_t query[MODBUS_TCP_MAX_ADU_LENGTH];
    for (;;) {
        fd_set ready = all;
        if (select(top + 1, &ready, NULL, NULL, NULL) < 0) {
            if (errno == EINTR)
                continue;
            return 1;
        }
        for (int fd = 0; fd <= top; ++fd) {
            if (!FD_ISSET(fd, &ready))
                continue;
            if (fd == server) {
                const int client = accept(server, NULL, NULL);
                if (client >= FD_SETSIZE) {
                    close(client);
                } else if (client >= 0) {
                    FD_SET(client, &all);
                    if (client > top)
                        top = client;
                }
                continue;
            }
            modbus_set_socket(ctx, fd);
            const int rc = modbus_receive(ctx, query);
            if (rc > 0) {
                modbus_reply(ctx, query, rc, map);
            } else if (rc == -1) {
                close(fd);
                FD_CLR(fd, &all);
            }
        }
    }
}
