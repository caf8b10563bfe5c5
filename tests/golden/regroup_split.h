/* Halves whose bit view has a filler that does not fit in the rest of  */
/* the high byte: as the compiler places it, the filler starts the low   */
/* byte, the bits after it follow, and B1 and B0 reach the next byte.    */
struct st_pb {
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
            unsigned char    :4;
            unsigned char B5:1;
            unsigned char B4:1;
            unsigned char B3:1;
            unsigned char B2:1;
            unsigned char B1:1;
            unsigned char B0:1;
        } BIT;
    } PBDR;
};
#define PB (*(volatile struct st_pb *)0xFFFF8390)
