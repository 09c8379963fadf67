/* What `ondrix40-cli info` does, written as a small C program on libmodbus:
 * open the Modbus and command connections, ask the controller name, net ID
 * and firmware version, read the controller's two identifier registers and
 * print the three values.
 *
 *   reference_info MODBUS_PORT COMMAND_PORT GAP_MS
 *
 * A reply is joined as the tool joins it: the first piece within the query's
 * limit, then pieces until the channel has been quiet for GAP_MS (0: the
 * first piece is the whole reply). */
#include <modbus.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

static int query(int fd, const char *text, int limitMs, int gapMs, char *reply, size_t size)
{
    size_t got = 0;
    if (write(fd, text, strlen(text)) != (ssize_t)strlen(text))
        return -1;
    struct pollfd p = {fd, POLLIN, 0};
    for (int wait = limitMs; poll(&p, 1, wait) == 1; wait = gapMs) {
        const ssize_t n = read(fd, reply + got, size - 1 - got);
        if (n <= 0)
            return -1;
        got += (size_t)n;
        if (got + 1 >= size || gapMs == 0)
            break;
    }
    reply[got] = 0;
    return got > 0 ? 0 : -1;
}

int main(int argc, char **argv)
{
    if (argc != 4)
        return 1;
    const int modbusPort = atoi(argv[1]), commandPort = atoi(argv[2]), gapMs = atoi(argv[3]);
    modbus_t *ctx = modbus_new_tcp("127.0.0.1", modbusPort);
    if (!ctx || modbus_connect(ctx) != 0)
        return 2;
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    struct sockaddr_in address;
    memset(&address, 0, sizeof address);
    address.sin_family = AF_INET;
    address.sin_port = htons((uint16_t)commandPort);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    if (fd < 0 || connect(fd, (struct sockaddr *)&address, sizeof address) != 0)
        return 2;
    char name[80], netId[80], version[80];
    if (query(fd, "19!controller", 200, gapMs, name, sizeof name) != 0 ||
        query(fd, "19!getnetid", 200, gapMs, netId, sizeof netId) != 0 ||
        query(fd, "19!getfwver", 300, gapMs, version, sizeof version) != 0)
        return 2;
    modbus_set_slave(ctx, atoi(netId));
    uint16_t identifier[2];
    if (modbus_read_input_registers(ctx, 0x8000, 2, identifier) != 2)
        return 3;
    printf("Controller: %s\nNetID: %s\nFWVersion: %s\n", name, netId, version);
    close(fd);
    modbus_close(ctx);
    modbus_free(ctx);
    return 0;
}
