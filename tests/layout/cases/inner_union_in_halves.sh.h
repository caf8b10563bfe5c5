/* A union with byte halves that holds an inner union: both get their lines. */
struct st_n {
    union {
        unsigned short WORD;
        struct {
            unsigned char H;
            unsigned char L;
        } BYTE;
        union {
            unsigned short CNT;
            struct {
                unsigned char HI:4;
                unsigned char LO:4;
            } BIT;
        } IN;
    } OUT;
};
#define N (*(volatile struct st_n *)0xFFFF8800)
