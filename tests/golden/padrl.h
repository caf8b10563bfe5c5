/* A 16-bit port register with a word view, two byte halves and sixteen */
/* bits: each half is followed by its own eight bits.                   */
struct st_pa {
    union {
        unsigned short WORD;
        struct {
            unsigned char H;
            unsigned char L;
        } BYTE;
        struct {
            unsigned char B15:1;
            unsigned char B14:1;
            unsigned char B13:1;
            unsigned char B12:1;
            unsigned char B11:1;
            unsigned char B10:1;
            unsigned char B9:1;
            unsigned char B8:1;
            unsigned char B7:1;
            unsigned char B6:1;
            unsigned char B5:1;
            unsigned char B4:1;
            unsigned char B3:1;
            unsigned char B2:1;
            unsigned char B1:1;
            unsigned char B0:1;
        } BIT;
    } PADRL;
};
#define PA (*(volatile struct st_pa *)0xFFFF8380)
