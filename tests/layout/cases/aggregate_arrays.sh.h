/* Arrays of aggregates: every element at its own address. */
struct st_can {
    unsigned short MCR;
    /* Each MB element is six bytes (CTRL0 at 0, MSG_DATA at 2, ID at 4, STAT at 5), so MB[1]
       starts at 0xFFFFB008. */
    struct {
        union {
            unsigned short WORD;
            struct {
                unsigned char H;
                unsigned char L;
            } BYTE;
        } CTRL0;
        unsigned char MSG_DATA[2];
        union {
            unsigned char BYTE;
            struct {
                unsigned char IDE:1;
                unsigned char RTR:1;
                unsigned char    :6;
            } BIT;
        } ID;
        unsigned char STAT;
    } MB[3];
    /* CNT plus the 2-aligned VAL make each element four bytes, so CH[1][0] sits at 0xFFFFB01C. */
    struct {
        unsigned char CNT;
        unsigned short VAL;
    } CH[2][2];
    struct {
        unsigned char X;
        struct {
            unsigned char Y;
        } B[3];
    } A[2];
};
#define CAN (*(volatile struct st_can *)0xFFFFB000)
